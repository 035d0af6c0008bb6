// The theme's shared looks as the screens wear them, in the dark and the light theme: the player
// frame and its controls, the Settings tabs and the TV Guide dialog, read from the computed
// styles of the page. Written once over the driver of ui_driver.mjs for Chromium and the real window.
import assert from 'node:assert/strict'
import { test } from 'node:test'
import { ui } from './ui_driver.mjs'
import { backHome } from './app_flows.mjs'
import { logIn } from './vod_flows.mjs'

// The looks that screens use by name; each must reach the page's stylesheet.
const NAMED_STYLES = [
  'glass',
  'glass-sm',
  'glass-lg',
  'tab-container',
  'tab',
  'player-control-btn',
  'video-container',
  'video-controls-overlay',
  'video-seek-bar',
  'seek-thumb',
  'volume-slider',
  'dialog-content-fullscreen',
  'poster-card',
  'poster-card-image',
  'collapsible-content',
  'chevron-icon',
]

// The tokens each theme resolves to, as computed colours.
const THEMES = {
  dark: { primary: 'rgb(248, 102, 58)', opaque: 'rgb(21, 24, 31)', raised: 'rgba(255, 255, 255, 0.12)' },
  light: { primary: 'rgb(212, 17, 30)', opaque: 'rgb(255, 255, 255)', raised: 'rgba(255, 255, 255, 0.96)' },
}

// Runs in the page: the named styles that no rule of the page's stylesheets selects.
function missingStyles(names) {
  const classes = new Set()
  const walk = (rules) => {
    for (const rule of rules) {
      for (const [, name] of (rule.selectorText ?? '').matchAll(/\.([\w-]+)/g)) classes.add(name)
      if (rule.cssRules) walk(rule.cssRules)
    }
  }
  // The web-font host's sheet is another origin's: its rules are not readable, nor ours.
  const own = [...document.styleSheets].filter((sheet) => !sheet.href || new URL(sheet.href).origin === location.origin)
  for (const sheet of own) walk(sheet.cssRules)
  return names.filter((name) => !classes.has(name))
}

// Runs in the page: what the Live TV player looks like now.
function playerLooks() {
  const style = (selector) => getComputedStyle(document.querySelector(selector))
  const frame = document.querySelector('.video-container').getBoundingClientRect()
  const volume = style('input[aria-label="Volume"]')
  return {
    dark: document.documentElement.classList.contains('dark'),
    frame: {
      radius: style('.video-container').borderTopLeftRadius,
      shadow: style('.video-container').boxShadow !== 'none',
      ratio: Math.round((frame.width / frame.height) * 100) / 100,
    },
    seekBar: style('.video-seek-bar').backgroundImage.startsWith('linear-gradient'),
    volume: { appearance: volume.appearance ?? volume.webkitAppearance, height: volume.height },
    controlButton: style('button[aria-label="Toggle favorite"]').borderTopLeftRadius,
  }
}

// Runs in the page: the surface of the open TV Guide dialog and its chosen view's tab.
function guideLooks() {
  const dialog = getComputedStyle(document.querySelector('[role="dialog"]'))
  const chosen = getComputedStyle(document.querySelector('[role="dialog"] button[aria-pressed="true"]'))
  return { surface: dialog.backgroundColor, animation: dialog.animationName, tab: chosen.color }
}

// Runs in the page: the Settings screen's time-format tabs.
function timeFormatLooks() {
  const strip = document.querySelector('[role="tablist"][aria-label="Time format"]')
  const active = getComputedStyle(strip.querySelector('[data-state="active"]'))
  const other = getComputedStyle(strip.querySelector('[data-state="inactive"]'))
  return {
    strip: getComputedStyle(strip).backgroundColor !== 'rgba(0, 0, 0, 0)',
    active: { color: active.color, background: active.backgroundColor, weight: active.fontWeight },
    other: other.color === active.color ? 'same colour' : 'secondary',
  }
}

async function checkTheme(d, name) {
  const theme = THEMES[name]
  await d.click(ui.buttonStarting('Live TV'))
  await d.waitFor('//*[contains(@class, "video-container")]')
  assert.deepEqual(await d.evaluate(playerLooks), {
    dark: name === 'dark',
    frame: { radius: '8px', shadow: true, ratio: 1.78 },
    seekBar: true,
    volume: { appearance: 'none', height: '11px' },
    controlButton: '9999px',
  })

  await d.click(ui.button('Open TV guide'))
  await d.waitFor(ui.heading('TV Guide'))
  // Read once the slide-up is over: the surface is opaque either way.
  await new Promise((resolve) => setTimeout(resolve, 400))
  assert.deepEqual(await d.evaluate(guideLooks), {
    surface: theme.opaque,
    animation: 'dialog-slide-up',
    tab: theme.primary,
  })
  await d.click(ui.button('Close guide'))
  await d.waitGone(ui.heading('TV Guide'))
  await backHome(d)

  await d.click(ui.buttonStarting('Settings'))
  await d.waitFor(ui.heading('Settings'))
  assert.deepEqual(await d.evaluate(timeFormatLooks), {
    strip: true,
    active: { color: theme.primary, background: theme.raised, weight: '500' },
    other: 'secondary',
  })
}

/** Registers the flows above; `current()` gives the driver and the fake provider once started. */
export function themeFlowTests(current) {
  const step = (name, flow) => test(name, () => flow(current()))
  step('an Xtream Codes account logs in', ({ d, provider }) => logIn(d, provider))
  step("every named look reaches the page's stylesheet", async ({ d }) => {
    assert.deepEqual(await d.evaluate(missingStyles, NAMED_STYLES), [])
  })
  step('the dark theme: player frame and controls, guide dialog and Settings tabs', async ({ d }) => {
    await checkTheme(d, 'dark')
    await d.click(ui.button('Toggle dark mode'))
    await backHome(d)
  })
  step('the light theme: the same looks over the light tokens', async ({ d }) => {
    await checkTheme(d, 'light')
    await backHome(d)
  })
}
