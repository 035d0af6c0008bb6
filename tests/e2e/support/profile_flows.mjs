// The profile switcher and the sign-in dialog of a build without a cloud project, written once
// over the driver of ui_driver.mjs so that Chromium and the real window run the same steps. Each
// flow starts and ends on Home.
import assert from 'node:assert/strict'
import { test } from 'node:test'
import { ui } from './ui_driver.mjs'
import { backHome } from './app_flows.mjs'

const NOT_CONFIGURED = 'Sign-in is not available — Firebase is not configured for this deployment.'
const WHO = 'Who’s Watching?'

async function openProfiles(d) {
  await d.click(ui.buttonStarting('Settings'))
  await d.click(ui.button('Manage profiles'))
  await d.waitFor(ui.heading(WHO))
}

// The dialog's own Close, not the title bar's.
async function closeDialog(d, title) {
  await d.click(`//*[@role="dialog"]${ui.button('Close')}`)
  await d.waitGone(ui.heading(title))
}

// Runs in the page: whether a script it has loaded carries the account SDK (its service's address).
export async function accountSdkLoaded() {
  const scripts = performance
    .getEntriesByType('resource')
    .map((entry) => entry.name)
    .filter((name) => new URL(name).pathname.endsWith('.js'))
  const texts = await Promise.all(scripts.map((name) => fetch(name).then((response) => response.text())))
  return texts.some((text) => text.includes('identitytoolkit'))
}

/**
 * Without a cloud project every sign-in says so, the dialog stays open with what was typed, and
 * none of the SDK has loaded.
 */
async function signInIsNotConfigured(d) {
  await d.click(ui.button('Sign in'))
  await d.waitFor(ui.heading('Sign in to sync'))
  await d.fill(ui.field('Email'), 'kim@example.com')
  await d.fill(ui.field('Password'), 'secret1')
  await d.click(`//form${ui.button('Sign in')}`)
  await d.waitFor(`${ui.alert}[normalize-space(.)=${JSON.stringify(NOT_CONFIGURED)}]`)
  assert.equal(await d.evaluate(accountSdkLoaded), false)
  await closeDialog(d, 'Sign in to sync')
}

/**
 * A profile made here gets a PIN, then becomes a Kids profile: adding needs the PIN, leaving needs
 * it (a wrong one is refused), and deleting it asks first.
 */
async function kidsProfileWithPin(d) {
  await openProfiles(d)
  await d.click(ui.button('Add Profile'))
  await d.fill(ui.field('Name'), '  Kiddo ')
  await d.click(ui.button('Create'))
  await d.waitFor(ui.button('Kiddo'))
  await d.click(ui.button('Kiddo'))
  await d.waitGone(ui.heading(WHO))
  await d.waitFor(ui.buttonStarting('Settings'))

  await d.click(ui.buttonStarting('Settings'))
  await d.click(ui.button('Manage parental controls'))
  await d.fill(ui.field('Set a PIN'), '2468')
  await d.click(ui.button('Set PIN'))
  await d.waitFor(ui.text('PIN set.'))
  await closeDialog(d, 'Parental Controls')

  await d.click(ui.button('Manage profiles'))
  await d.click(ui.button('Edit Kiddo'))
  await d.click(ui.button('Kids profile'))
  await d.click(ui.button('Save'))
  await d.waitFor(ui.heading(WHO))

  await d.click(ui.button('Add Profile'))
  await d.waitFor(ui.heading('Enter PIN'))
  await d.click(ui.button('Cancel'))
  await d.click(ui.button('Default'))
  await d.waitFor(ui.text("Enter this Kids profile's PIN to switch away from it."))
  await d.fill(ui.field('PIN'), '1111')
  await d.click(ui.button('Unlock & Switch'))
  await d.waitFor(ui.text('Incorrect PIN.'))
  await d.fill(ui.field('PIN'), '2468')
  await d.click(ui.button('Unlock & Switch'))
  await d.waitGone(ui.heading('Enter PIN'))
  // The switch returns the page to Home; the adult profile offers Profiles again.
  await d.waitFor(ui.buttonStarting('Playlists'))

  await openProfiles(d)
  await d.click(ui.button('Delete Kiddo'))
  await d.waitFor(ui.text('Delete Kiddo?'))
  await d.click(ui.button('Delete'))
  await d.waitGone(ui.button('Kiddo'))
  assert.equal(await d.count(ui.button('Delete Default')), 0)
  await closeDialog(d, WHO)
  await backHome(d)
}

/** Registers the flows as one session; `current()` gives the driver. */
export function profileFlowTests(current) {
  const step = (name, flow) => test(name, () => flow(current().d))
  step('sign-in without a cloud project shows why it is not available', signInIsNotConfigured)
  step('a Kids profile with a PIN: adding and leaving need the PIN, deleting asks first', kidsProfileWithPin)
}
