// One way to drive the page's interface from a spec, over either a Playwright page (Chromium,
// loopback back end) or a webdriverio browser (the real window), so both run the same flows.
// Elements are found by XPath built from what the user sees: accessible names, labels, texts.

const quote = (text) => (text.includes('"') ? `concat("${text.split('"').join('", \'"\', "')}")` : `"${text}"`)

// Inactive tab panels stay in the document, hidden; nothing inside them is a match.
const SHOWN = '[not(ancestor-or-self::*[@hidden])]'

/** XPath of page elements, by what a user reads on them (shown ones only). */
export const ui = {
  /** A button by its accessible label or its whole visible text. */
  button: (name) => `//button[@aria-label=${quote(name)} or normalize-space(.)=${quote(name)}]${SHOWN}`,
  /** A button whose visible text starts with `start` (tiles with a second line, cards). */
  buttonStarting: (start) => `//button[starts-with(normalize-space(.), ${quote(start)})]${SHOWN}`,
  /** A tab by the title it shows. */
  tab: (title) => `//*[@role="tab"][.//*[normalize-space(.)=${quote(title)}]]`,
  menuItem: (name) => `//*[@role="menuitem"][normalize-space(.)=${quote(name)}]`,
  /** A field by the text of its label. */
  field: (label) =>
    `//input[@id=//label[normalize-space(.)=${quote(label)}]/@for or @aria-label=${quote(label)}]${SHOWN}`,
  /** The innermost element whose text starts with `start`. */
  textStarting: (start) =>
    `//*[starts-with(normalize-space(.), ${quote(start)})][not(*[starts-with(normalize-space(.), ${quote(start)})])]${SHOWN}`,
  /** The innermost element whose whole text is `text`. */
  text: (text) => `//*[normalize-space(.)=${quote(text)}][not(*[normalize-space(.)=${quote(text)}])]${SHOWN}`,
  heading: (text) => `//*[self::h1 or self::h2][normalize-space(.)=${quote(text)}]`,
  alert: '//*[@role="alert"]',
  /** The visible names of the Home screen's tiles, in order. */
  homeTiles: '//nav[@aria-label="Home"]//button',
}

// Runs in the page: gives `input` a file as the chooser would and tells React.
function setFile({ xpath, name, content }) {
  const input = document.evaluate(xpath, document, null, XPathResult.FIRST_ORDERED_NODE_TYPE, null).singleNodeValue
  const transfer = new DataTransfer()
  transfer.items.add(new File([content], name, { type: 'audio/x-mpegurl' }))
  input.files = transfer.files
  input.dispatchEvent(new Event('change', { bubbles: true }))
}

// Runs in the page: the text content of every match.
function textsOf(xpath) {
  const found = document.evaluate(xpath, document, null, XPathResult.ORDERED_NODE_SNAPSHOT_TYPE, null)
  return Array.from({ length: found.snapshotLength }, (_, i) => found.snapshotItem(i).textContent.trim())
}

const TIMEOUT = 20_000

/** A driver over a Playwright page. */
export function playwrightDriver(page) {
  const at = (xpath) => page.locator(`xpath=${xpath}`).first()
  return {
    click: (xpath) => at(xpath).click({ timeout: TIMEOUT }),
    press: (xpath, key) => at(xpath).press(key, { timeout: TIMEOUT }),
    fill: (xpath, value) => at(xpath).fill(value, { timeout: TIMEOUT }),
    waitFor: (xpath, timeout = TIMEOUT) => at(xpath).waitFor({ state: 'visible', timeout }),
    waitGone: (xpath) => at(xpath).waitFor({ state: 'detached', timeout: TIMEOUT }),
    text: async (xpath) => ((await at(xpath).textContent({ timeout: TIMEOUT })) ?? '').trim(),
    texts: (xpath) => page.evaluate(textsOf, xpath),
    count: (xpath) => page.locator(`xpath=${xpath}`).count(),
    isDisabled: (xpath) => at(xpath).isDisabled({ timeout: TIMEOUT }),
    chooseFile: (xpath, name, content) => page.evaluate(setFile, { xpath, name, content }),
    evaluate: (fn, arg) => page.evaluate(fn, arg),
  }
}

// WebKit's WebDriver reports an element that React replaced between finding it and using it
// as stale; the step is then taken again on the element now in the page (as Playwright's
// locators do by themselves).
async function againIfStale(step) {
  const until = Date.now() + TIMEOUT
  for (;;) {
    try {
      return await step()
    } catch (failure) {
      if (failure?.name !== 'stale element reference' || Date.now() > until) throw failure
    }
  }
}

/** A driver over a webdriverio browser (WebKitWebDriver and the real window). */
export function webdriverDriver(browser) {
  const at = async (xpath) => {
    const element = await browser.$(xpath)
    await element.waitForDisplayed({ timeout: TIMEOUT })
    return element
  }
  return {
    click: (xpath) => againIfStale(async () => (await at(xpath)).click()),
    /** A real key press (`key` as webdriverio names it) on the element, focused first. */
    press: async (xpath, key) => {
      await againIfStale(async () => browser.execute((element) => element.focus(), await at(xpath)))
      await browser.keys(key)
    },
    fill: (xpath, value) => againIfStale(async () => (await at(xpath)).setValue(value)),
    waitFor: (xpath, timeout = TIMEOUT) =>
      againIfStale(async () => (await browser.$(xpath)).waitForDisplayed({ timeout })),
    waitGone: (xpath) =>
      againIfStale(async () => (await browser.$(xpath)).waitForExist({ timeout: TIMEOUT, reverse: true })),
    // The text content, as Playwright gives it, not WebKit's idea of the rendered text.
    text: async (xpath) => {
      await againIfStale(async () => (await browser.$(xpath)).waitForExist({ timeout: TIMEOUT }))
      return (await browser.execute(textsOf, xpath))[0] ?? ''
    },
    texts: (xpath) => browser.execute(textsOf, xpath),
    count: async (xpath) => (await browser.$$(xpath)).length,
    isDisabled: (xpath) => againIfStale(async () => !(await (await at(xpath)).isEnabled())),
    chooseFile: (xpath, name, content) => browser.execute(setFile, { xpath, name, content }),
    evaluate: (fn, arg) => browser.execute(fn, arg),
  }
}
