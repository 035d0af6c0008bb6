// Debian's Chromium, driven by playwright-core, with a profile folder of the test's own.
import { chromium } from 'playwright-core'

export const chromiumFlags = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-first-run',
]

const launchOptions = { executablePath: '/usr/bin/chromium', headless: true, args: chromiumFlags }

/** The same `profile` folder gives the same web storage on the next launch. */
export function launchChromium(profile) {
  return chromium.launchPersistentContext(profile, { ...launchOptions, viewport: { width: 1280, height: 800 } })
}

/** A browser with a fresh profile of its own, for contexts with special options. */
export function launchBrowser() {
  return chromium.launch(launchOptions)
}
