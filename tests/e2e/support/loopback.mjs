// Starts the loopback test executable: the real host serving the real page on a loopback address.
import { spawn } from 'node:child_process'
import { createInterface } from 'node:readline'
import { buildDir } from './paths.mjs'

/**
 * Resolves once the server listens. `program` names the executable in the build folder. `dataHome` becomes XDG_DATA_HOME (the application's
 * folder, recordings and downloads lie below it); `port` pins the port (0: a free one);
 * `openFiles` lowers the host's limit of open files; `env` adds to the host's environment.
 */
export async function startLoopback({ dataHome, program: name = 'kelvo_loopback', port = 0, openFiles = 0, env = {} }) {
  const program = [`${buildDir}/${name}`, ...(port ? ['--port', String(port)] : [])]
  const limited = openFiles ? ['prlimit', `--nofile=${openFiles}`, '--', ...program] : program
  const child = spawn(limited[0], limited.slice(1), {
    env: { ...process.env, ...env, XDG_DATA_HOME: dataHome },
    stdio: ['ignore', 'pipe', 'inherit'],
  })
  const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })))
  const address = await new Promise((resolve, reject) => {
    const lines = createInterface({ input: child.stdout })
    lines.on('line', (line) => {
      if (line.startsWith('LOOPBACK_URL=')) resolve(line.slice('LOOPBACK_URL='.length))
    })
    child.on('exit', (code) => reject(new Error(`${name} ended with code ${code} before listening`)))
  })
  const url = new URL(address)
  return {
    url: address,
    origin: url.origin,
    port: Number(url.port),
    pid: child.pid,
    exited,
    async stop() {
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM')
      return exited
    },
  }
}
