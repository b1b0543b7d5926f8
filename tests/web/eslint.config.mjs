// ESLint over every JavaScript file of the project (tools/check.sh runs it
// from the top of the tree with this file): the page's scripts, the web
// host's bridge, the browser tests and the tools: the recommended rules and a
// few more for the code, and the stylistic rules for its layout (the layout
// as written here: two-space indents, single quotes, semicolons, lines of at
// most 120 characters; tables laid out by hand are left as they are); and
// the page's modules' imports.
import js from '@eslint/js';
import stylistic from '@stylistic/eslint-plugin';
import { createNodeResolver, importX } from 'eslint-plugin-import-x';
import globals from 'globals';

export default [
  js.configs.recommended,
  {
    rules: {
      'no-unused-vars': ['error', { vars: 'all', args: 'after-used' }],
      // One naming style: camelCase, with UPPER_CASE constants; the wasm's
      // own imports and exports keep their C names.
      camelcase: ['error', { properties: 'always', allow: ['^_?web_\\w+$', '^timing_\\w+$'] }],
      eqeqeq: ['error', 'always'],
      'no-var': 'error',
      'prefer-const': 'error',
    },
  },
  {
    plugins: { '@stylistic': stylistic },
    rules: {
      '@stylistic/indent': ['error', 2, { SwitchCase: 1 }],
      '@stylistic/quotes': ['error', 'single', { avoidEscape: true }],
      '@stylistic/semi': ['error', 'always'],
      '@stylistic/semi-spacing': 'error',
      '@stylistic/comma-dangle': ['error', 'always-multiline'],
      '@stylistic/comma-spacing': 'error',
      '@stylistic/max-len': ['error', { code: 120, ignoreUrls: true }],
      '@stylistic/no-trailing-spaces': 'error',
      '@stylistic/eol-last': 'error',
      '@stylistic/no-tabs': 'error',
      '@stylistic/linebreak-style': ['error', 'unix'],
      '@stylistic/no-multiple-empty-lines': ['error', { max: 1 }],
      '@stylistic/no-multi-spaces': ['error', { ignoreEOLComments: true }],
      '@stylistic/brace-style': ['error', '1tbs', { allowSingleLine: true }],
      '@stylistic/block-spacing': 'error',
      '@stylistic/keyword-spacing': 'error',
      '@stylistic/space-before-blocks': 'error',
      '@stylistic/space-before-function-paren': ['error',
        { anonymous: 'always', named: 'never', asyncArrow: 'always' }],
      '@stylistic/space-infix-ops': 'error',
      '@stylistic/space-in-parens': 'error',
      '@stylistic/key-spacing': 'error',
      '@stylistic/arrow-parens': ['error', 'always'],
      '@stylistic/arrow-spacing': 'error',
      '@stylistic/function-call-spacing': 'error',
      '@stylistic/spaced-comment': ['error', 'always', { exceptions: ['-', '='] }],
    },
  },
  // The page's modules, bundled into plinkvort.js from web/main.js and
  // web/main_test.js (tools/page-bundler): every import resolves to a file
  // (but the key table the build writes, @generated/key_table) and names what
  // that module exports, and no two modules reach each other (the page knows
  // its replays, not they the page); nothing but the program's factory comes
  // in as a global (web/program.js).
  {
    files: ['web/**/*.js'],
    ignores: ['web/service_worker.js', 'web/loader.js'],
    plugins: { 'import-x': importX },
    languageOptions: { sourceType: 'module', globals: globals.browser },
    settings: { 'import-x/resolver-next': [createNodeResolver()] },
    rules: {
      'import-x/no-unresolved': ['error', { ignore: ['^@generated/'] }],
      'import-x/named': 'error',
      'import-x/export': 'error',
      'import-x/no-cycle': 'error',
      'import-x/no-self-import': 'error',
      'import-x/no-duplicates': 'error',
      'import-x/first': 'error',
      'import-x/extensions': ['error', 'always', { ignorePackages: true }],
    },
  },
  // Before the program, on its own: the script that watches it come in.
  {
    files: ['web/loader.js'],
    languageOptions: { sourceType: 'script', globals: globals.browser },
  },
  // The service worker runs in a worker of its own, with the build's list of
  // files before it.
  {
    files: ['web/service_worker.js'],
    languageOptions: { sourceType: 'script', globals: globals.serviceworker },
  },
  // The emscripten libraries: their globals are the emscripten runtime's.
  {
    files: ['devices/web/web_bridge.js', 'bench/frame_timing/timing_bridge.js'],
    languageOptions: {
      sourceType: 'script',
      globals: {
        mergeInto: 'readonly',
        LibraryManager: 'readonly',
        Module: 'readonly',
        HEAPU8: 'readonly',
        HEAP16: 'readonly',
        Asyncify: 'readonly',
        UTF8ToString: 'readonly',
      },
    },
  },
  // The tests and tools run on node (the page server's test in tests/tools/
  // too); the browser tests' page.evaluate callbacks run in the page.
  {
    files: ['tests/web/**/*.mjs', 'tests/tools/**/*.mjs', 'tools/**/*.mjs'],
    languageOptions: { sourceType: 'module', globals: { ...globals.node, ...globals.browser } },
  },
];
