// Fullscreen in the real window. A window goes fullscreen only when a window manager grants it,
// and Xvfb has none: this file runs a small one on its display, up before the program starts.
import { execFileSync, spawn } from 'node:child_process'
import { after } from 'node:test'
import { setTimeout as sleep } from 'node:timers/promises'
import { playerFlowTests } from '../e2e/support/player_flows.mjs'

const startWindowManager = () => spawn('matchbox-window-manager', ['-use_titlebar', 'no'], { stdio: 'ignore' })
let windowManager = startWindowManager()
after(() => windowManager.kill())

// A window manager announces itself on the root window once it manages windows. Now and then it
// cannot open a display that has only just come up, and ends: it is started again then.
async function windowManagerUp() {
  for (let tries = 0; tries < 100; tries++) {
    const root = execFileSync('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK'], { encoding: 'utf8' })
    if (root.includes('window id')) return
    const ended = windowManager.exitCode !== null || windowManager.signalCode !== null
    if (ended) windowManager = startWindowManager()
    await sleep(100)
  }
  throw new Error('the window manager did not start')
}
await windowManagerUp()

playerFlowTests('window', 'window-fullscreen', ['live', 'fullscreen'])
