// What the page writes to the console while a dead panel's channel fails, read as a user who
// pastes it into a bug report would: no account secret may be in it, in a text or an object.
import assert from 'node:assert/strict'
import { after, before, test } from 'node:test'
import { startFakeProvider } from '../fake-provider/server.mjs'
import { startChromiumProgram } from './support/chromium_program.mjs'
import { scratchFolder } from './support/paths.mjs'
import { playwrightDriver, ui } from './support/ui_driver.mjs'

const USER = 'someuser'
const PASSWORD = 'S3cretPass'

// Runs in the page on a console argument: every string in it, a few levels deep.
function stringsIn(value) {
  const seen = new Set()
  const found = []
  const walk = (part, depth) => {
    if (typeof part === 'string') return void found.push(part)
    if (part === null || typeof part !== 'object' || seen.has(part) || depth > 5) return
    seen.add(part)
    if (part instanceof Error) found.push(part.message)
    for (const key of Object.keys(part)) {
      try {
        walk(part[key], depth + 1)
      } catch {
        // a field that throws when read shows nothing either
      }
    }
  }
  walk(value, 0)
  return found.join('\n')
}

let provider, program, data, profile
const lines = []

before(async () => {
  provider = await startFakeProvider({ xtream: { accounts: [{ username: USER, password: PASSWORD }] } })
  data = scratchFolder('e2e-console')
  profile = scratchFolder('e2e-console-profile')
  program = await startChromiumProgram({ dataHome: data.path, profile: profile.path })
  program.page.on('console', (message) => {
    lines.push(
      Promise.all(message.args().map((arg) => arg.evaluate(stringsIn).catch(() => ''))).then(
        (args) => `${message.text()}\n${args.join('\n')}`,
      ),
    )
  })
})

after(async () => {
  await program?.stop()
  await provider?.close()
  data?.remove()
  profile?.remove()
})

test("a dead panel's live channel fails without its account's secrets in the console", async () => {
  const d = playwrightDriver(program.page)
  // The panel answers its API, but its streams are gone.
  provider.failures.add({ mode: '404', match: '/live/' })
  await d.click(ui.buttonStarting('Playlists'))
  await d.click(ui.tab('Xtream Codes'))
  await d.fill(ui.field('Server URL'), provider.url)
  await d.fill(ui.field('Username'), USER)
  await d.fill(ui.field('Password'), PASSWORD)
  await d.click(ui.button('Login'))
  await d.waitFor(`${ui.alert}[normalize-space(.)="Stream not found (404)"]`, 30_000)
  assert.ok(
    provider.requests.some((request) => request.path.startsWith(`/live/${USER}/${PASSWORD}/`)),
    'the channel was asked for',
  )
  const written = await Promise.all(lines)
  assert.ok(
    written.some((line) => line.includes('HLS')),
    'the failure was written to the console',
  )
  for (const line of written) {
    assert.ok(!line.includes(PASSWORD) && !line.includes(USER), `a console line shows a secret: ${line}`)
  }
})
