// The Settings screen's software update row against a local signed feed, written once over the
// driver of ui_driver.mjs so that Chromium and the real window run the very same steps.
import assert from 'node:assert/strict'
import { createHash } from 'node:crypto'
import { readFileSync } from 'node:fs'
import { test } from 'node:test'
import { ui } from './ui_driver.mjs'

export const updateRow = '//section[@aria-label="App Updates"]'
export const described = (text) => `${updateRow}//*[normalize-space(.)=${JSON.stringify(text)}]`
const digest = (path) => createHash('sha256').update(readFileSync(path)).digest('hex')

export async function openSettings(d) {
  await d.click(ui.buttonStarting('Settings'))
  await d.waitFor(ui.heading('Settings'))
}

/**
 * `program` is the file the running host was started from; a refused update must leave it as it
 * was. The feed starts out offering the running version.
 */
export function updateFlowTests(session, feed, program) {
  test('the launch check finds nothing newer; Settings says so', async () => {
    const { d } = session()
    await openSettings(d)
    await d.waitFor(described("You're on the latest version"))
    await d.waitFor(`${updateRow}${ui.button('Check for Updates')}`)
  })

  test('a newer release is offered; its tampered installer is refused and nothing changes', async () => {
    const { d } = session()
    const before = digest(program())
    feed().publish('0.1.15', Buffer.from('#!/bin/sh\nexit 0\n'), Buffer.from('#!/bin/sh\nrm -rf ~\n'))
    await d.click(`${updateRow}${ui.button('Check for Updates')}`)
    await d.waitFor(described('Version 0.1.15 is available'))
    await d.click(`${updateRow}${ui.button('Update & Restart')}`)
    await d.waitFor(described('Update failed to install.'))
    assert.equal(digest(program()), before)
    // The page still runs and may check again.
    await d.waitFor(`${updateRow}${ui.button('Retry')}`)
  })

  test('an unreachable feed shows "Could not check for updates." and offers Retry', async () => {
    const { d } = session()
    feed().withdraw()
    await d.click(`${updateRow}${ui.button('Retry')}`)
    await d.waitFor(described('Could not check for updates.'))
    await d.click(ui.button('Back to Home'))
    await d.waitFor(ui.homeTiles)
  })
}
