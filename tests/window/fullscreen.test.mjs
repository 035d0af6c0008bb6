// Fullscreen in the real window. A window goes fullscreen only when a window manager grants it,
// and Xvfb has none: this file runs a small one on its display, up before the program starts.
import { execFileSync, spawn } from 'node:child_process'
import { after } from 'node:test'
import { setTimeout as sleep } from 'node:timers/promises'
import { playerFlowTests } from '../e2e/support/player_flows.mjs'

const windowManager = spawn('matchbox-window-manager', ['-use_titlebar', 'no'], { stdio: 'ignore' })
after(() => windowManager.kill())

// A window manager announces itself on the root window once it manages windows.
async function windowManagerUp() {
  for (let tries = 0; tries < 100; tries++) {
    const root = execFileSync('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK'], { encoding: 'utf8' })
    if (root.includes('window id')) return
    await sleep(100)
  }
  throw new Error('the window manager did not start')
}
await windowManagerUp()

playerFlowTests('window', 'window-fullscreen', ['live', 'fullscreen'])
