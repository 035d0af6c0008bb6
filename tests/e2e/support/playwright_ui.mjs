// The driver face of app_flows.mjs over a Playwright page.
const TIMEOUT = 20_000

// A tile's name also carries its second line ("Live TV 3 Channels"): names match from the start.
const startingWith = (name) => new RegExp(`^${name.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}`)

export function playwrightUi(page) {
  return {
    click: (name, role = 'button') =>
      page
        .getByRole(role, { name: startingWith(name) })
        .first()
        .click({ timeout: TIMEOUT }),
    fill: (label, value) => page.getByLabel(label, { exact: true }).fill(value, { timeout: TIMEOUT }),
    text: () => page.evaluate(() => document.body.innerText),
    run: (fn, argument) => page.evaluate(fn, argument),
    waitForText: (text) => page.getByText(text, { exact: false }).first().waitFor({ timeout: TIMEOUT }),
    nowPlaying: () => page.getByTestId('now-playing').innerText({ timeout: TIMEOUT }),
  }
}
