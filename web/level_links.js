// The `#levels=` link that carries a level set: the page's own address,
// then the level file packed with raw DEFLATE (RFC 1951) and written in
// base64url without padding, through the browser's CompressionStream.

// The largest level file the programs read.
export const LARGEST_FILE_BYTES = 1 << 20;

export const LINK_PREFIX = '#levels=';
// The longest link the page makes, in characters from its "#".
export const LINK_LONGEST = 16384;

// `bytes` through a compression stream, whole; null once more than `most`
// bytes come out.
async function throughStream(bytes, stream, most = Infinity) {
  const reader = new Blob([bytes]).stream().pipeThrough(stream).getReader();
  const parts = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    size += value.length;
    if (size > most) {
      reader.cancel().catch(() => {});
      return null;
    }
    parts.push(value);
  }
  const out = new Uint8Array(size);
  let at = 0;
  for (const part of parts) {
    out.set(part, at);
    at += part.length;
  }
  return out;
}

const base64url = (bytes) => {
  let text = '';
  for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode(...bytes.subarray(i, i + 8192));
  return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
};

// The link that opens the page at `pageUrl` with the level file `bytes`.
export async function levelsLink(pageUrl, bytes) {
  const packed = await throughStream(bytes, new CompressionStream('deflate-raw'));
  return pageUrl.split('#')[0] + LINK_PREFIX + base64url(packed);
}

// The level file a link's fragment carries: { bytes }; null when it carries
// none; { damaged: why } when what follows the prefix is no level file's
// packing, or would unpack larger than a level file may be.
export async function levelsFromLink(hash) {
  if (!hash.startsWith(LINK_PREFIX)) return null;
  const text = hash.slice(LINK_PREFIX.length);
  if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1)
    return { damaged: `what follows ${LINK_PREFIX} is not base64url` };
  const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/') + '='.repeat((4 - text.length % 4) % 4));
  let bytes;
  try {
    bytes = await throughStream(Uint8Array.from(binary, (c) => c.charCodeAt(0)),
      new DecompressionStream('deflate-raw'), LARGEST_FILE_BYTES);
  } catch {
    return { damaged: `what follows ${LINK_PREFIX} does not unpack (it is cut short or altered)` };
  }
  if (bytes === null)
    return { damaged: `it unpacks to more than a level file may hold (${LARGEST_FILE_BYTES >> 20} MiB)` };
  return { bytes };
}
