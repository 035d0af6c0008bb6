// A machine loaded to its core count, as a user's busy machine is.
import { spawn } from 'node:child_process'

/** `count` busy processes that load the machine until stopped. */
export function loadMachine(count) {
  const children = Array.from({ length: count }, () =>
    spawn(process.execPath, ['-e', 'for (;;) {}'], { stdio: 'ignore' }),
  )
  return () => children.forEach((child) => child.kill('SIGKILL'))
}
