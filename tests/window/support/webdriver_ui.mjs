// The driver face of tests/e2e/support/app_flows.mjs over a WebDriver session: elements are
// found in the page by role and accessible name, then clicked and typed into natively.
const TIMEOUT = 20_000

const ROLES = { button: 'button, [role="button"]', menuitem: '[role="menuitem"]', tab: '[role="tab"]' }

// Runs in the page: the first visible element of the role whose name starts with `name`.
function findByName({ selector, name }) {
  const named = (element) => (element.getAttribute('aria-label') ?? element.innerText ?? '').trim().replace(/\s+/g, ' ')
  return (
    [...document.querySelectorAll(selector)].find(
      (element) => element.getClientRects().length > 0 && named(element).startsWith(name),
    ) ?? null
  )
}

// Runs in the page: the field labelled `label` (a <label> around or for it, or its aria-label).
function findField(label) {
  const byAria = document.querySelector(`input[aria-label="${label}"], textarea[aria-label="${label}"]`)
  if (byAria) return byAria
  const owner = [...document.querySelectorAll('label')].find((element) => element.innerText.trim() === label)
  if (!owner) return null
  return owner.control ?? owner.querySelector('input, textarea')
}

export function webdriverUi(browser) {
  const found = async (finder, argument, what) => {
    let element = null
    await browser.waitUntil(async () => (element = await browser.execute(finder, argument)) !== null, {
      timeout: TIMEOUT,
      timeoutMsg: `${what} not found`,
    })
    return browser.$(element)
  }
  const text = () => browser.execute(() => document.body.innerText)
  return {
    click: async (name, role = 'button') =>
      (await found(findByName, { selector: ROLES[role], name }, `${role} "${name}"`)).click(),
    fill: async (label, value) => (await found(findField, label, `field "${label}"`)).setValue(value),
    text,
    run: (fn, argument) => browser.execute(fn, argument),
    waitForText: (wanted) =>
      browser.waitUntil(async () => (await text()).includes(wanted), {
        timeout: TIMEOUT,
        timeoutMsg: `"${wanted}" did not show`,
      }),
    nowPlaying: () => browser.execute(() => document.querySelector('[data-testid="now-playing"]')?.innerText ?? ''),
  }
}
