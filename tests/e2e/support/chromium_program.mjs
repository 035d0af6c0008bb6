// The program as Chromium tests run it: the loopback host on a data folder and a browser with a
// profile folder of its own, showing the page. A restart ends both and starts them again on the
// same folders and port, so the page keeps its origin and with it its web storage, as the real
// program keeps its own across a restart.
import { launchChromium } from './chromium.mjs'
import { startLoopback } from './loopback.mjs'

/**
 * Starts the host and the browser; `program` names the host's executable (as for startLoopback),
 * `port` 0 takes a free one, `env` adds to the host's environment.
 */
export async function startChromiumProgram({ dataHome, profile, program, port = 0, env = {} }) {
  const host = await startLoopback({ dataHome, program, port, env })
  const context = await launchChromium(profile)
  const page = context.pages()[0] ?? (await context.newPage())
  await page.goto(host.url)
  await page.waitForFunction(() => '__SHELL_IPC__' in window)
  const stop = async () => {
    await context.close()
    await host.stop()
  }
  return {
    host,
    context,
    page,
    stop,
    /** Ends this run and gives the next one on the same data folder, profile and port. */
    async restart() {
      await stop()
      return startChromiumProgram({ dataHome, profile, program, port: host.port, env })
    },
  }
}
