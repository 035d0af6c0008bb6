// Sign-in and cloud sync in Chromium: the cloud test build of the page on the real host (loopback
// back end), the real account SDK against the local cloud stand-in, and two devices (each its
// own host, data folder and browser profile) signed in to one account.
import assert from 'node:assert/strict'
import { readFileSync } from 'node:fs'
import { after, before, test } from 'node:test'
import { startCloudStandIn } from '../cloud-stand-in/server.mjs'
import { startFakeProvider } from '../fake-provider/server.mjs'
import { launchChromium } from './support/chromium.mjs'
import { channelRow, LIVE_PLAYLIST, loadPlaylist, openFavoritesLive, waitForList } from './support/live_flows.mjs'
import { startLoopback } from './support/loopback.mjs'
import { accountSdkLoaded } from './support/profile_flows.mjs'
import { repoRoot, scratchFolder } from './support/paths.mjs'
import { playwrightDriver, ui } from './support/ui_driver.mjs'

// The address the cloud test build was made with; this run's stand-in listens on a port of its own.
const BUILT_ADDRESS = readFileSync(`${repoRoot}/.env.cloud-test`, 'utf8').match(
  /^VITE_FIREBASE_AUTH_EMULATOR_URL=(.+)$/m,
)[1]
const EMAIL = 'kim@example.com'
const PASSWORD = 'secret1'

let cloud, provider
const devices = {}

async function openDevice(name) {
  const data = scratchFolder(name)
  const profile = scratchFolder(`${name}-profile`)
  const host = await startLoopback({ dataHome: data.path, program: 'kelvo_loopback_cloud' })
  const context = await launchChromium(profile.path)
  await context.route(`${BUILT_ADDRESS}/**`, (route) =>
    route.continue({ url: route.request().url().replace(BUILT_ADDRESS, cloud.url) }),
  )
  const page = context.pages()[0] ?? (await context.newPage())
  await page.goto(host.url)
  return {
    d: playwrightDriver(page),
    async close() {
      await context.close()
      await host.stop()
      data.remove()
      profile.remove()
    },
  }
}

before(async () => {
  cloud = await startCloudStandIn()
  provider = await startFakeProvider({ playlists: { 'live.m3u': LIVE_PLAYLIST } })
  devices.first = await openDevice('e2e-cloud-first')
  devices.second = await openDevice('e2e-cloud-second')
})
after(async () => {
  for (const device of Object.values(devices)) await device.close()
  await provider?.close()
  await cloud?.close()
})

const alertSays = (text) => `${ui.alert}[normalize-space(.)=${JSON.stringify(text)}]`

async function submitAccountForm(d, tab, email, password) {
  await d.click(ui.tab(tab))
  await d.fill(ui.field('Email'), email)
  await d.fill(ui.field('Password'), password)
  await d.click(`//form${ui.button(tab)}`)
}

async function signIn(d, password) {
  await d.click(ui.button('Sign in'))
  await d.waitFor(ui.heading('Sign in to sync'))
  await submitAccountForm(d, 'Sign in', EMAIL, password)
}

async function signOut(d) {
  await d.click(ui.button('Account menu'))
  await d.click(ui.menuItem('Sign out'))
  await d.waitFor(ui.button('Sign in'))
}

async function favouritesShow(d, names, what) {
  const state = await waitForList(d, (s) => s.channels.join() === names.join(), what)
  assert.deepEqual(state.channels, names)
}

test('signs up, refuses a wrong password with its text, signs in again', async () => {
  const { d } = devices.first
  await d.click(ui.button('Sign in'))
  await submitAccountForm(d, 'Sign up', EMAIL, PASSWORD)
  await d.waitFor(ui.button('Account menu'))
  assert.deepEqual([...cloud.accounts.keys()], [EMAIL])
  assert.equal(await d.evaluate(accountSdkLoaded), true)
  await signOut(d)

  await signIn(d, 'wrong-1')
  await d.waitFor(alertSays('Incorrect email or password.'))
  await submitAccountForm(d, 'Sign in', EMAIL, PASSWORD)
  await d.waitGone(ui.heading('Sign in to sync'))
  await d.waitFor(ui.button('Account menu'))
})

test('a favourite starred on one device shows on the other, signed in to the same account', async () => {
  const { first, second } = devices
  await loadPlaylist(first.d, provider)
  await waitForList(first.d, (s) => s.active === 'Arte', 'the first channel playing')
  await first.d.click(ui.button('Toggle favorite'))
  await waitForList(first.d, (s) => s.sections[0] === 'Categories', 'the list with a favourite')

  await loadPlaylist(second.d, provider)
  await waitForList(second.d, (s) => s.active === 'Arte', 'the first channel playing')
  await second.d.click(ui.button('Back to Home'))
  await signIn(second.d, PASSWORD)
  await second.d.waitFor(ui.button('Account menu'))
  // A sign-in restores the last playlist into Live TV, then refreshes it from the provider: the
  // clicks below wait for that refresh to end, which otherwise raced them (one run in five).
  await waitForList(second.d, (s) => s.active === 'Arte', 'the playlist restored')
  await second.d.waitGone('//*[contains(concat(" ", @class, " "), " spinner ")]')
  await second.d.click(ui.button('Back to Home'))
  await openFavoritesLive(second.d)
  await favouritesShow(second.d, ['Arte'], 'the favourite of the other device')

  // A change on one device reaches the other while it looks.
  await first.d.click(channelRow('Cnn'))
  await waitForList(first.d, (s) => s.active === 'Cnn', 'CNN playing')
  await first.d.click(ui.button('Toggle favorite'))
  await favouritesShow(second.d, ['Arte', 'Cnn'], 'the new favourite of the other device')
})

test("signing out offers sign-in again and leaves the account's document as it was", async () => {
  const { second } = devices
  const before = structuredClone(cloud.documents.get('users/uid1/profiles/default'))
  assert.equal(before.favorites.length, 2)
  await signOut(second.d)
  await waitForList(second.d, (s) => s.rendered === 0, 'the playlist cleared by the sign-out')
  assert.deepEqual(cloud.documents.get('users/uid1/profiles/default'), before)
})

test("the account menu's density switch changes the Live TV rows in view at once", async () => {
  const { d } = devices.first
  await waitForList(d, (s) => s.channelHeights.join() === '44', 'comfortable rows')
  for (const [item, height] of [
    ['Compact layout', '32'],
    ['Comfortable layout', '44'],
  ]) {
    await d.click(ui.button('Account menu'))
    await d.click(ui.menuItem(item))
    await waitForList(d, (s) => s.channelHeights.join() === height, `rows ${height} px high without leaving the list`)
  }
})
