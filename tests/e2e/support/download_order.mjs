// One check for both harnesses (Playwright's page and the real window): a command's result
// reaches the page before the events the command causes.
import assert from 'node:assert/strict'
import { statSync } from 'node:fs'
import { followDownload } from './page_probes.mjs'
import { startStaticServer } from './static_server.mjs'

/**
 * Downloads a 3 MiB file into `data`'s downloads folder. `runInPage(probe, argument)` runs a
 * page probe (Playwright's evaluate or WebDriver's execute).
 */
export async function checkResultComesBeforeEvents(runInPage, data) {
  const body = Buffer.alloc(3 * 1024 * 1024, 7)
  const server = await startStaticServer({ '/movie.mp4': { type: 'video/mp4', body } })
  try {
    const { id, seen, outputPath } = await runInPage(followDownload, {
      url: `${server.origin}/movie.mp4`,
      fileName: 'movie.mp4',
    })
    assert.equal(outputPath, `${data.app}/downloads/movie.mp4`)
    assert.match(id, /^dl_\d+$/)
    assert.ok(seen.length >= 2, JSON.stringify(seen))
    assert.ok(
      seen.every((event) => event.known),
      JSON.stringify(seen),
    )
    assert.deepEqual(seen.at(-1), { event: 'finished', known: true, status: 'completed' })
    assert.equal(statSync(outputPath).size, body.length)
  } finally {
    await server.close()
  }
}
