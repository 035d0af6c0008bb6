// The theme's shared looks in Chromium against the real host (loopback back end) and the fake
// Xtream Codes account; and the built stylesheet alone under a system that asks for reduced
// transparency.
import assert from 'node:assert/strict'
import { readdirSync, readFileSync } from 'node:fs'
import { join } from 'node:path'
import { test } from 'node:test'
import { launchBrowser } from './support/chromium.mjs'
import { flowSession } from './support/flow_session.mjs'
import { repoRoot } from './support/paths.mjs'
import { themeFlowTests } from './support/theme_flows.mjs'

themeFlowTests(flowSession('chromium', 'e2e-theme'))

const SURFACES = ['glass', 'glass-sm', 'glass-lg', 'source-card', 'home-tile', 'bg-glass-surface']

// Runs in the page: each surface's fill and blur, and a centred dialog's fill.
function surfaces(classes) {
  const look = (name) => {
    const style = getComputedStyle(document.querySelector(`.${name}`))
    return `${style.backgroundColor} ${style.backdropFilter}`
  }
  return { surfaces: [...new Set(classes.map(look))], dialog: look('dialog-content-centered') }
}

test('with reduced transparency asked for, every glass surface is opaque; dialogs keep theirs', async () => {
  const assets = join(repoRoot, 'dist/assets')
  const css = readFileSync(
    join(
      assets,
      readdirSync(assets).find((name) => name.endsWith('.css')),
    ),
    'utf8',
  )
  const browser = await launchBrowser()
  try {
    const page = await browser.newPage()
    const boxes = [...SURFACES, 'dialog-content-centered'].map((name) => `<div class="${name}">x</div>`).join('')
    await page.setContent(
      `<html class="dark"><style>${css} * { transition: none !important; }</style><body>${boxes}</body></html>`,
    )
    const cdp = await page.context().newCDPSession(page)
    await cdp.send('Emulation.setEmulatedMedia', {
      features: [{ name: 'prefers-reduced-transparency', value: 'reduce' }],
    })
    assert.deepEqual(await page.evaluate(surfaces, SURFACES), {
      surfaces: ['rgb(21, 24, 31) none'],
      dialog: 'rgba(19, 22, 28, 0.94) blur(32px)',
    })
    await page.evaluate(() => document.documentElement.classList.remove('dark'))
    assert.deepEqual(await page.evaluate(surfaces, SURFACES), {
      surfaces: ['rgb(255, 255, 255) none'],
      dialog: 'rgba(255, 255, 255, 0.97) blur(32px)',
    })
  } finally {
    await browser.close()
  }
})
