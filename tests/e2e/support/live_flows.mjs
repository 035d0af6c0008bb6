// The Live TV screen's browsing paths (groups, search, hidden categories, the favourites view,
// keeping the playing row in view, density), written once over the driver of ui_driver.mjs so
// that Chromium and the real window run the very same steps. Each flow starts and ends on Home.
import assert from 'node:assert/strict'
import { test } from 'node:test'
import { ui } from './ui_driver.mjs'
import { backHome, goHome } from './app_flows.mjs'

const FILLERS = Array.from({ length: 40 }, (_, i) => `Filler ${String(i + 1).padStart(2, '0')}`)
const ENTRIES = [
  ['News', 'Sky News'],
  ['Sports', 'Sky Sports'],
  ['News', 'Cnn'],
  ['', 'Arte'],
  ['Kids', 'Cartoon Net'],
  ['News', 'Bbc News'],
  ['Sports', 'Eurosport'],
  ...FILLERS.map((name) => ['Filler', name]),
]
export const LIVE_PLAYLIST = [
  '#EXTM3U',
  ...ENTRIES.flatMap(([group, name], i) => [
    `#EXTINF:-1 ${group ? `group-title="${group}"` : ''},${name}`,
    `http://127.0.0.1:9/live/${i}.m3u8`,
  ]),
].join('\n')
const ALL = ENTRIES.length

// A million channels without a group: 44 px rows reach far past the 2^25 px engines let an
// element be. The names sort A–Z in their numeric order; the "Uncategorized" header comes last.
const MILLION = 1_000_000
const millionth = (i) => `Channel ${String(i).padStart(7, '0')}`
export const MILLION_PLAYLIST = ['#EXTM3U']
  .concat(Array.from({ length: MILLION }, (_, i) => `#EXTINF:-1,${millionth(i)}\nhttp://127.0.0.1:9/m/${i}.m3u8`))
  .join('\n')

const header = (label) => `//*[@data-row="header"]//button[span[normalize-space(.)=${JSON.stringify(label)}]]`
export const channelRow = (name) => `//*[@data-row="channel"][normalize-space(.)=${JSON.stringify(name)}]`

// Runs in the page: what the channel list shows now.
function listState() {
  const box = document.querySelector('[data-testid="channel-list"]')
  if (!box) return null
  const rows = [...box.querySelectorAll('[data-row]')].sort(
    (a, b) => a.getBoundingClientRect().top - b.getBoundingClientRect().top,
  )
  const of = (kind) => rows.filter((row) => row.dataset.row === kind)
  const boxRect = box.getBoundingClientRect()
  const active = box.querySelector('[data-active]')
  const activeRect = active?.getBoundingClientRect()
  return {
    sections: of('section').map((row) => row.textContent),
    headers: of('header').map((row) => row.querySelector('button > span:nth-child(2)').textContent),
    // Each header's badge colour (its icon's), the theme's own.
    badges: of('header').map((row) => getComputedStyle(row.querySelector('button > span')).color),
    dark: document.documentElement.classList.contains('dark'),
    disabledHeaders: of('header').filter((row) => row.querySelector('button').disabled).length,
    channels: of('channel').map((row) => row.textContent.trim()),
    channelHeights: [...new Set(of('channel').map((row) => row.getBoundingClientRect().height))],
    rendered: rows.length,
    active: active?.textContent.trim() ?? null,
    activeInView: Boolean(activeRect && activeRect.top >= boxRect.top - 1 && activeRect.bottom <= boxRect.bottom + 1),
    text: rows.length === 0 ? box.textContent.trim() : null,
  }
}

// Runs in the page: the rows the list box shows whole, top to bottom, and whether the lowest drawn
// row ends at the box's bottom edge.
function rowsInView() {
  const box = document.querySelector('[data-testid="channel-list"]')
  const view = box.getBoundingClientRect()
  const rows = [...box.querySelectorAll('[data-row]')]
    .map((row) => ({ text: row.textContent.trim(), rect: row.getBoundingClientRect() }))
    .sort((a, b) => a.rect.top - b.rect.top)
  return {
    shown: rows
      .filter(({ rect }) => rect.top >= view.top - 1 && rect.bottom <= view.bottom + 1)
      .map(({ text }) => text),
    lastEndsAtBottom: Math.abs(rows.at(-1).rect.bottom - view.bottom) <= 1,
    scroll: [box.scrollTop, box.scrollHeight, box.clientHeight],
  }
}

/** Polls the list until `check` holds; returns the last state. */
export async function waitForList(d, check, what, ms = 15_000, probe = listState) {
  let state
  for (const until = Date.now() + ms; Date.now() < until; await new Promise((r) => setTimeout(r, 100))) {
    state = await d.evaluate(probe)
    if (state && check(state)) return state
  }
  assert.fail(`channel list never showed ${what}: ${JSON.stringify(state)}`)
}

// Runs in the page: a key pressed on whatever has the focus.
function pressKey(key) {
  const target = document.activeElement ?? document.body
  target.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }))
}

// Runs in the page: types into the sidebar's search box as the user would (also an empty text,
// which WebDriver's value command refuses).
function setSearch(value) {
  const input = document.querySelector('input[aria-label="Search channels"]')
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, value)
  input.dispatchEvent(new Event('input', { bubbles: true }))
}

function scrollList(to) {
  const box = document.querySelector('[data-testid="channel-list"]')
  box.scrollTop = to === 'end' ? box.scrollHeight : 0
}

async function openLiveTv(d) {
  await d.click(ui.buttonStarting('Live TV'))
  await d.waitFor(header('All Channels'))
}

export async function loadPlaylist(d, provider) {
  await d.click(ui.buttonStarting('Playlists'))
  await d.fill(ui.field('M3U URL'), `${provider.url}/m3u/live.m3u`)
  await d.click(ui.button('Load'))
}

/** The list lands with "All Channels" open over the A–Z order and the categories by code units. */
async function loadsIntoTheList(d, provider) {
  await loadPlaylist(d, provider)
  const state = await waitForList(d, (s) => s.active === 'Arte', 'the first channel playing')
  assert.deepEqual(state.headers.slice(0, 1), ['All Channels'])
  assert.deepEqual(state.channels.slice(0, 4), ['Arte', 'Bbc News', 'Cartoon Net', 'Cnn'])
  assert.ok(state.rendered < ALL, `only the rows in view exist (${state.rendered})`)
  await backHome(d)
}

/** A header opens and closes its group. */
async function groupsOpenAndClose(d) {
  await openLiveTv(d)
  await d.click(header('All Channels'))
  await waitForList(d, (s) => s.channels.length === 0, 'every group closed')
  const closed = await d.evaluate(listState)
  assert.deepEqual(closed.headers, ['All Channels', 'Filler', 'Kids', 'News', 'Sports', 'Uncategorized'])
  // "All Channels" in the accent, News in indigo, Kids in amber: light and dark values.
  const badge = (light, dark) => (closed.dark ? dark : light)
  assert.deepEqual(
    [closed.badges[0], closed.badges[2], closed.badges[3]],
    [
      badge('rgb(212, 17, 30)', 'rgb(248, 102, 58)'),
      badge('rgb(245, 158, 11)', 'rgb(251, 191, 36)'),
      badge('rgb(99, 102, 241)', 'rgb(129, 140, 248)'),
    ],
  )
  await d.click(header('News'))
  await waitForList(d, (s) => s.channels.join() === 'Bbc News,Cnn,Sky News', 'the News channels')
  await d.click(header('News'))
  await waitForList(d, (s) => s.channels.length === 0, 'News closed again')
  await backHome(d)
}

/**
 * Search expands every group and disables the headers; clearing it leaves "All Channels" open,
 * whatever was open before the search.
 */
async function searchAndClear(d) {
  await openLiveTv(d)
  await d.click(header('All Channels'))
  await d.click(header('News'))
  await waitForList(d, (s) => s.channels.join() === 'Bbc News,Cnn,Sky News', 'News alone open')
  await d.evaluate(setSearch, 'SKY')
  const found = await waitForList(d, (s) => s.channels.length === 4, 'the search hits')
  assert.deepEqual(found.channels, ['Sky News', 'Sky Sports', 'Sky News', 'Sky Sports'])
  assert.equal(found.disabledHeaders, found.headers.length)
  await d.evaluate(setSearch, 'zzz')
  await waitForList(d, (s) => s.text === 'No channels found', 'the no-hit text')
  await d.evaluate(setSearch, '')
  const cleared = await waitForList(d, (s) => s.channels[0] === 'Arte', 'the list again')
  assert.equal(cleared.disabledHeaders, 0)
  await d.evaluate(scrollList, 'end')
  await waitForList(d, (s) => s.headers.includes('News'), 'the headers below "All Channels"')
  assert.equal(await d.count(`${header('News')}[@aria-expanded="false"]`), 1)
  await backHome(d)
}

/** Hidden categories leave the list and stay hidden after the program starts again. */
async function hiddenCategoriesStay(d, _provider, restart) {
  await openLiveTv(d)
  await d.click(ui.button('Manage categories'))
  await d.waitFor(ui.text('Selected: 5 / 5'))
  await d.click(`//label[span[normalize-space(.)="News"]]//input`)
  await d.click(`//label[span[normalize-space(.)="Uncategorized"]]//input`)
  await d.click(ui.button('Save'))
  await waitForList(d, (s) => s.channels[0] === 'Cartoon Net', 'News and Uncategorized hidden')
  const kept = ['All Channels', 'Filler', 'Kids', 'Sports']
  await d.click(header('All Channels'))
  await waitForList(d, (s) => s.headers.join() === kept.join(), 'only the shown categories')

  // The restart brings the list back from the channel cache, onto Live TV.
  d = await restart()
  await d.waitFor('//*[@data-testid="channel-list"]', 60_000)
  await waitForList(d, (s) => s.channels[0] === 'Cartoon Net', 'the list after the restart')
  await d.click(header('All Channels'))
  await waitForList(d, (s) => s.headers.join() === kept.join(), 'the same categories after the restart')

  await d.click(ui.button('Manage categories'))
  await d.waitFor(ui.text('Selected: 3 / 5'))
  await d.click(ui.button('Select All'))
  await d.click(ui.button('Save'))
  await waitForList(d, (s) => s.channels[0] === 'Arte', 'every category back')
  await backHome(d)
}

// The Favorites hub's Live TV tile; Home has a "Live TV" tile of its own.
const hubLiveTv = `//button[.//span[normalize-space(.)="Your starred channels"]]`

export async function openFavoritesLive(d) {
  await d.waitFor(ui.homeTiles)
  await d.click(ui.buttonStarting('Favorites'))
  // Pressed once the hub shows: a press before it would open Home's Live TV.
  await d.click(hubLiveTv)
  await d.waitGone(hubLiveTv)
}

/** From the favourites view back through the hub to Home, each step once the screen before shows. */
async function favoritesLiveToHome(d) {
  await d.click(ui.button('Back to Home'))
  await d.waitFor(hubLiveTv)
  await backHome(d)
}

/** The favourites view: its own empty text, then the starred channel, gone at once when un-starred. */
async function favouritesView(d) {
  await openFavoritesLive(d)
  await waitForList(d, (s) => s.text === 'No favorites yet — star a channel to see it here', 'the no-favourites text')
  await favoritesLiveToHome(d)

  await openLiveTv(d)
  await d.click(channelRow('Cnn'))
  await waitForList(d, (s) => s.active === 'Cnn', 'CNN playing')
  await d.click(ui.button('Toggle favorite'))
  await waitForList(d, (s) => s.sections[0] === 'Categories', 'the sections of a list with a favourite')
  await backHome(d)

  await openFavoritesLive(d)
  const starred = await waitForList(d, (s) => s.channels.length > 0, 'the starred channel')
  assert.deepEqual(starred.channels, ['Cnn'])
  await d.click(ui.button('Toggle favorite'))
  await waitForList(d, (s) => s.text === 'No favorites yet — star a channel to see it here', 'the list emptied')
  await favoritesLiveToHome(d)
}

/** Prev from the last channel, with the list scrolled to the top, brings the playing row into view. */
async function activeRowKeptInView(d) {
  await openLiveTv(d)
  await d.evaluate(scrollList, 'end')
  await d.click(channelRow('Sky Sports'))
  await waitForList(d, (s) => s.active === 'Sky Sports', 'the last channel playing')
  await d.evaluate(scrollList, 'top')
  await waitForList(d, (s) => s.channels[0] === 'Arte', 'the top of the list')
  await d.evaluate(pressKey, 'ArrowLeft')
  await waitForList(d, (s) => s.active === 'Sky News' && s.activeInView, 'the new channel in view')
  await backHome(d)
}

/** Density set in Settings, and back from Home's top bar: the list's first rows have the new height. */
async function densitySetsRowHeight(d) {
  const firstRowsAre = async (height) => {
    // The list opens on the playing row, wherever that is.
    await d.click(ui.buttonStarting('Live TV'))
    const first = await waitForList(d, (s) => s.channels.length > 0, 'the channel rows')
    assert.equal(first.channelHeights.join(), height, 'no row keeps the height of the other density')
    await backHome(d)
  }
  await d.click(ui.buttonStarting('Settings'))
  await d.click(ui.button('Comfortable'))
  await d.waitFor(ui.button('Compact'))
  await backHome(d)
  await firstRowsAre('32')
  await d.click(ui.button('Switch to comfortable layout'))
  await firstRowsAre('44')
}

/** The very end of a million channels is reached by scrolling, and a step there keeps the row in view. */
async function endOfAMillionChannels(d, provider) {
  await d.click(ui.buttonStarting('Playlists'))
  await d.fill(ui.field('M3U URL'), `${provider.url}/m3u/million.m3u`)
  await d.click(ui.button('Load'))
  await waitForList(d, (s) => s.active === millionth(0), 'the first of a million channels playing', 120_000)
  await d.evaluate(scrollList, 'end')
  const end = await waitForList(
    d,
    (s) => s.shown.at(-1)?.startsWith('Uncategorized') && s.shown.at(-2) === millionth(MILLION - 1),
    'the last channel and the last header',
    15_000,
    rowsInView,
  )
  assert.ok(end.lastEndsAtBottom, 'the last row ends at the bottom of the list')
  await d.click(channelRow(millionth(MILLION - 1)))
  await waitForList(d, (s) => s.active === millionth(MILLION - 1), 'the last channel playing')
  await d.evaluate(scrollList, 'top')
  await waitForList(d, (s) => s.channels[0] === millionth(0), 'the top of the list')
  await d.evaluate(pressKey, 'ArrowLeft')
  await waitForList(d, (s) => s.active === millionth(MILLION - 2) && s.activeInView, 'the step back in view')
  await backHome(d)
}

/**
 * Registers the flows as one session; `current()` gives the driver, the fake provider and the
 * restart of the program.
 */
export function liveFlowTests(current) {
  // Each starts from Home, whatever the one before left.
  const step = (name, flow) =>
    test(name, async () => {
      await goHome(current().d)
      await flow(current().d, current().provider, current().restart)
    })
  step('a loaded playlist lands in the list with "All Channels" open', loadsIntoTheList)
  step('group headers open and close their groups', groupsOpenAndClose)
  step('search expands every group; clearing it returns to "All Channels"', searchAndClear)
  step('hidden categories leave the list and stay hidden after a restart', hiddenCategoriesStay)
  step('the favourites view with and without favourites', favouritesView)
  step('the playing row is brought into view after a step', activeRowKeptInView)
  step('the density switch sets the row height', densitySetsRowHeight)
}

/** The million-channel list alone: its loading takes a file's time of its own. */
export function millionFlowTests(current) {
  test('the last of a million channels is reached by scrolling to the end', () =>
    endOfAMillionChannels(current().d, current().provider))
}
