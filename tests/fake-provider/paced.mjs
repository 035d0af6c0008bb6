// Media answers at a set pace, or broken off part-way, so that a download can be watched,
// cancelled while it runs, or fail mid-file. Tests switch it through `ctx.pace` at any time.
import { createReadStream } from 'node:fs'
import { setTimeout as sleep } from 'node:timers/promises'

const CHUNK = 8 * 1024

/** Whether `pace` ({ bytesPerSecond, cutAfterBytes }) asks for anything but a plain answer. */
export const isPaced = (pace) => Boolean(pace?.bytesPerSecond || pace?.cutAfterBytes)

/** Sends bytes `start`..`end` of the file at `path` (the head is already written) as `pace` says. */
export async function sendPaced(res, path, start, end, pace) {
  const file = createReadStream(path, { start, end, highWaterMark: CHUNK })
  res.on('close', () => file.destroy())
  const cutAfter = pace.cutAfterBytes || Infinity
  let sent = 0
  try {
    for await (const chunk of file) {
      const piece = chunk.subarray(0, Math.max(0, cutAfter - sent))
      if (piece.length > 0) res.write(piece)
      sent += piece.length
      // The connection breaks with the answer unfinished, as a failing server's does.
      if (sent >= cutAfter) return res.destroy()
      if (pace.bytesPerSecond) await sleep((piece.length / pace.bytesPerSecond) * 1000)
    }
    res.end()
  } catch {
    // The client went away (a cancelled download): nothing is left to send.
    res.destroy()
  }
}
