// Memory of whole process trees, read from /proc. A tree's memory is the sum of its processes'
// proportional set sizes: a page shared by several processes (the web engine's libraries are
// mapped in the program and in each of its web processes) counts once, split between them, where
// summed resident sizes would count it in every process.
import { readFileSync, readdirSync } from 'node:fs'

function processes() {
  const list = []
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8')
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1])
      const cmdline = readFileSync(`/proc/${entry}/cmdline`, 'utf8')
      list.push({ pid: Number(entry), ppid, cmdline })
    } catch {
      // Gone meanwhile.
    }
  }
  return list
}

function kibToMiB(file, field) {
  try {
    const match = new RegExp(`^${field}:\\s+(\\d+)`, 'm').exec(readFileSync(file, 'utf8'))
    return match ? Number(match[1]) / 1024 : 0
  } catch {
    return 0
  }
}

const pssMiB = (pid) => kibToMiB(`/proc/${pid}/smaps_rollup`, 'Pss')
const rssMiB = (pid) => kibToMiB(`/proc/${pid}/status`, 'VmRSS')

/** The pids of the trees under `roots` (pids) and under every process whose command line has `marker`. */
export function treePids(roots, marker) {
  const all = processes()
  const members = new Set(roots)
  if (marker) for (const p of all) if (p.cmdline.includes(marker)) members.add(p.pid)
  let grew = true
  while (grew) {
    grew = false
    for (const p of all)
      if (!members.has(p.pid) && members.has(p.ppid)) {
        members.add(p.pid)
        grew = true
      }
  }
  return [...members]
}

/** MiB (proportional) of the trees under `roots` and under every process whose command line has `marker`. */
export function treeMemory(roots, marker) {
  return treeMemoryByProcess(roots, marker).total
}

/**
 * The same total, with each process's share by the name of its program (largest first), and the
 * resident sizes summed (`resident`, shared pages counted in every process) beside it.
 */
export function treeMemoryByProcess(roots, marker) {
  const all = new Map(processes().map((p) => [p.pid, p.cmdline]))
  const shares = []
  let total = 0
  let resident = 0
  for (const pid of treePids(roots, marker)) {
    const mib = pssMiB(pid)
    total += mib
    resident += rssMiB(pid)
    // Chromium rewrites its command line with blanks between the arguments.
    const program = (all.get(pid) ?? '').split(/[\0 ]/)[0].split('/').pop()
    const type = /--type=([\w-]+)/.exec(all.get(pid) ?? '')?.[1]
    shares.push({ name: type ? `${program} ${type}` : program, mib })
  }
  shares.sort((a, b) => b.mib - a.mib)
  return { total, resident, shares }
}

/** Samples `measure()` (giving `{ total, shares }`) every 100 ms until stopped; gives the peak sample. */
export function peakSampler(measure) {
  let peak = { total: 0, resident: 0, shares: [] }
  const timer = setInterval(() => {
    const sample = measure()
    if (sample.total > peak.total) peak = sample
  }, 100)
  return () => {
    clearInterval(timer)
    return peak
  }
}
