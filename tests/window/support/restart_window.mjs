// A restart of the real program: it quits from its page, must end cleanly, and starts again on
// the same data folder.
import { openWindow } from './window_session.mjs'

/** Ends `session`'s program and gives a new session; `options` are those of openWindow. */
export async function restartWindow(session, options) {
  let code
  try {
    code = await session.closeFromPage()
  } finally {
    await session.close()
  }
  if (code !== 0) throw new Error(`the program ended with code ${code} when asked to quit`)
  return openWindow(options)
}
