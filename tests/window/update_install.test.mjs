// Settings installs a signed newer build in the real window and the program comes back as that
// build. The program runs from a scratch copy, which the update replaces: the build's own file
// stays as it is. The newer build is kelvo_next: this program one patch version on.
import assert from 'node:assert/strict'
import { createHash } from 'node:crypto'
import { copyFileSync, readdirSync, readFileSync, readlinkSync } from 'node:fs'
import { join } from 'node:path'
import { after, before, test } from 'node:test'
import { buildDir, repoRoot, scratchFolder } from '../e2e/support/paths.mjs'
import { ui, webdriverDriver } from '../e2e/support/ui_driver.mjs'
import { startUpdateFeed } from '../e2e/support/update_feed.mjs'
import { described, openSettings, updateRow } from '../e2e/support/update_flows.mjs'
import { attachWindow, openWindow } from './support/window_session.mjs'

const digest = (bytes) => createHash('sha256').update(bytes).digest('hex')
const version = /project\(kelvo VERSION (\d+\.\d+\.)(\d+)/.exec(readFileSync(join(repoRoot, 'CMakeLists.txt'), 'utf8'))
const next = version[1] + (Number(version[2]) + 1)

async function waitUntil(check, what, timeout = 60_000) {
  for (const deadline = Date.now() + timeout; Date.now() < deadline;)
    try {
      if (await check()) return
    } catch {
      // not yet
    } finally {
      await new Promise((resolve) => setTimeout(resolve, 250))
    }
  throw new Error(`timed out waiting until ${what}`)
}

let feed, session, attached
const folder = scratchFolder('window-install')
const data = scratchFolder('window-install-data')
const program = join(folder.path, 'kelvo')
const build = digest(readFileSync(join(buildDir, 'kelvo')))
const newer = readFileSync(join(buildDir, 'kelvo_next'))

before(async () => {
  copyFileSync(join(buildDir, 'kelvo'), program)
  feed = await startUpdateFeed('window-install')
  // The first offer of the newer build is tampered with on its way.
  feed.publish(next, newer, Buffer.concat([newer, Buffer.from('tampered')]))
  session = await openWindow({ dataHome: data.path, env: feed.env, binary: program })
})
after(async () => {
  await attached?.close()
  await session?.close()
  await feed?.close()
  folder.remove()
  data.remove()
})

test('a tampered build is refused and the program file stays as it was', async () => {
  const d = webdriverDriver(session.browser)
  await openSettings(d)
  await d.waitFor(described(`Version ${next} is available`))
  await d.click(`${updateRow}${ui.button('Update & Restart')}`)
  await d.waitFor(described('Update failed to install.'))
  assert.equal(digest(readFileSync(program)), build)
  assert.deepEqual(readdirSync(folder.path), ['kelvo'])
})

test('the signed build installs and the program comes back as that build', async () => {
  const d = webdriverDriver(session.browser)
  const pid = session.pid()
  feed.publish(next, newer)
  await d.click(`${updateRow}${ui.button('Retry')}`)
  await d.click(`${updateRow}${ui.button('Update & Restart')}`)
  await waitUntil(() => digest(readFileSync(program)) === digest(newer), 'the program file is the new build')
  // Started anew in the same process, from the replaced file.
  await waitUntil(() => readlinkSync(`/proc/${pid}/exe`) === program, 'the process runs the replaced file')
  assert.equal(session.exitCode(), null)
  await waitUntil(async () => (attached = await attachWindow(pid)), 'the new window takes a WebDriver session')
  const again = webdriverDriver(attached.browser)
  await openSettings(again)
  // The feed still offers the newer version: the program that runs now is it.
  await again.waitFor(described("You're on the latest version"))
  assert.equal(digest(readFileSync(join(buildDir, 'kelvo'))), build)
})
