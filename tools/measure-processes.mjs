// The CPU and wake-ups of a browser's processes and of sound servers, read
// from /proc, for the page's measurements (tools/measure-web.mjs,
// tools/measure-web-floor.mjs).
import { readFileSync, readdirSync } from 'node:fs';

const pause = (ms) => new Promise((done) => setTimeout(done, ms));

// Run time (seconds) and context switches of each thread of a process, by
// thread id (empty once it has ended).
function threadUse(pid) {
  const threads = new Map();
  let tasks;
  try {
    tasks = readdirSync(`/proc/${pid}/task`);
  } catch {
    return threads;
  }
  for (const task of tasks) {
    try {
      const run = Number(readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'utf8').split(' ')[0]) / 1e9;
      const status = readFileSync(`/proc/${pid}/task/${task}/status`, 'utf8');
      let switches = 0;
      for (const match of status.matchAll(/ctxt_switches:\s+(\d+)/g)) switches += Number(match[1]);
      threads.set(Number(task), { run, switches });
    } catch {
      // a thread that ended meanwhile
    }
  }
  return threads;
}

// The processes to watch by what they are: the browser's by the type
// Chromium gives them on their command lines (found from /proc, so that
// looking costs the browser nothing; "other" is the rest of its processes:
// its network and storage services, its zygotes), and the sound server.
export const KINDS = ['renderer', 'audio service', 'GPU', 'browser', 'other', 'sound server'];
function kindOf(commandLine) {
  const type = /--type=([\w-]+)/.exec(commandLine)?.[1];
  if (type === 'renderer') return 'renderer';
  if (type === 'gpu-process') return 'GPU';
  if (type === 'utility' && commandLine.includes('--utility-sub-type=audio.mojom.AudioService')) return 'audio service';
  return 'other';
}
function processesByKind(browserPid, serverPids) {
  const kinds = new Map(KINDS.map((kind) => [kind, []]));
  kinds.get('browser').push(browserPid);
  kinds.get('sound server').push(...serverPids);
  const parent = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      parent.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {
      // a process that ended meanwhile
    }
  }
  const descends = (pid) => {
    for (let up = parent.get(pid); up !== undefined && up > 1; up = parent.get(up)) if (up === browserPid) return true;
    return false;
  };
  for (const pid of parent.keys()) {
    if (!descends(pid)) continue;
    try {
      kinds.get(kindOf(readFileSync(`/proc/${pid}/cmdline`, 'utf8').replaceAll('\0', ' '))).push(pid);
    } catch {
      // a process that ended meanwhile
    }
  }
  return kinds;
}

// The browser's own process id, from the browser (playwright-core's).
export async function browserPidOf(browser) {
  const cdp = await browser.newBrowserCDPSession();
  const { processInfo } = await cdp.send('SystemInfo.getProcessInfo');
  await cdp.detach();
  return processInfo.find((p) => p.type === 'browser').id;
}

// CPU (% of a core) and wake-ups a second of each kind of process, for each
// of `watched` ({ browserPid, serverPids }) over the same `seconds`: a list
// of Maps kind -> { cpu, wakes }, with `wall` the seconds measured. The
// threads are sampled twice a second: Chromium ends its audio service, and
// threads of its others, when nothing plays for a while and starts them again
// for the next sound, so one may end or start within the measurement (one
// that starts counts from its start).
const SAMPLE_MS = 500;
export async function processUse(watched, seconds) {
  const last = new Map();  // thread id -> its use when last sampled
  const used = watched.map(() => new Map(KINDS.map((kind) => [kind, { run: 0, switches: 0 }])));
  const sample = (first) => {
    watched.forEach(({ browserPid, serverPids }, i) => {
      for (const [kind, pids] of processesByKind(browserPid, serverPids)) {
        for (const pid of pids) {
          for (const [thread, now] of threadUse(pid)) {
            const before = last.get(thread) ?? (first ? now : { run: 0, switches: 0 });
            used[i].get(kind).run += now.run - before.run;
            used[i].get(kind).switches += now.switches - before.switches;
            last.set(thread, now);
          }
        }
      }
    });
  };
  sample(true);
  const start = performance.now();
  while (performance.now() - start < seconds * 1000) {
    await pause(Math.min(SAMPLE_MS, seconds * 1000 - (performance.now() - start)));
    sample(false);
  }
  const wall = (performance.now() - start) / 1000;
  return used.map((kinds) => {
    const use = new Map([...kinds].map(([kind, { run, switches }]) =>
      [kind, { cpu: (run / wall) * 100, wakes: switches / wall }]));
    use.wall = wall;
    return use;
  });
}

// One line of a measurement: each kind, the browser's processes in all, and
// with the sound server.
export function useLine(use) {
  let cpu = 0, wakes = 0;
  const parts = [...use].map(([kind, each]) => {
    if (kind !== 'sound server') {
      cpu += each.cpu;
      wakes += each.wakes;
    }
    return `${kind} ${each.cpu.toFixed(2)} % ${each.wakes.toFixed(0)}/s`;
  });
  const server = use.get('sound server');
  return {
    cpu, wakes,
    text: `${parts.join(', ')}; the browser in all ${cpu.toFixed(2)} % ${wakes.toFixed(0)}/s, with the sound ` +
      `server ${(cpu + server.cpu).toFixed(2)} % ${(wakes + server.wakes).toFixed(0)}/s`,
  };
}
