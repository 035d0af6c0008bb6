// Functions that run in the page (Chromium or the real window) while the guide loads.

/** Starts watching the main thread: the longest gap between 5 ms ticks, and long tasks where reported. */
export function startThreadWatch() {
  const watch = { gaps: [], longTasks: [], barAt: null }
  let last = performance.now()
  watch.timer = setInterval(() => {
    const now = performance.now()
    watch.gaps.push({ at: performance.timeOrigin + last, ms: now - last })
    last = now
  }, 5)
  if (PerformanceObserver.supportedEntryTypes?.includes('longtask')) {
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries())
        watch.longTasks.push({ at: performance.timeOrigin + entry.startTime, ms: entry.duration })
    }).observe({ type: 'longtask' })
  }
  new MutationObserver(() => {
    if (watch.barAt === null && document.querySelector('[data-testid="programme-progress"]'))
      watch.barAt = performance.timeOrigin + performance.now()
  }).observe(document.body, { childList: true, subtree: true })
  globalThis.__guideWatch = watch
}

/** Types the M3U address and presses Load. */
export function loadPlaylist(url) {
  const field = document.getElementById(
    [...document.querySelectorAll('label')].find((label) => label.textContent === 'M3U URL').htmlFor,
  )
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(field, url)
  field.dispatchEvent(new Event('input', { bubbles: true }))
  ;[...document.querySelectorAll('button')].find((button) => button.textContent.trim() === 'Load').click()
}

/** When the now-playing bar appeared (epoch ms), and the longest main-thread stall after `since`. */
export function threadReport(since) {
  const watch = globalThis.__guideWatch
  const longest = (list) => Math.max(0, ...list.filter((entry) => entry.at >= since).map((entry) => entry.ms))
  return { barAt: watch.barAt, longestGap: longest(watch.gaps), longestTask: longest(watch.longTasks) }
}

/**
 * Lookups as the page makes them, in the raw: the pointer alone (the first time; then the guide
 * the last lookup read), then in one read-only transaction the pointer again and, asked for at the
 * same time, the records holding one channel's chunks (the schedule store's by-channel index) of
 * the guide looked for; if the pointer names another guide, again with that one. The records are
 * turned into programme records. Runs in the page, in one of two modes: "time" gives the median of
 * `count` lookups with the whole guide stored; "watch" looks one channel up again and again while
 * a new guide imports, until the stored generation changes, recording how long each lookup waited
 * and for how long the old guide was unreadable (read with `refreshReport`).
 */
export async function lookupProbe({ mode, count }) {
  const db = await new Promise((resolve, reject) => {
    const request = indexedDB.open('duvetrax-epg')
    request.onsuccess = () => resolve(request.result)
    request.onerror = () => reject(request.error)
  })
  const read = (request) =>
    new Promise((resolve, reject) => {
      request.onsuccess = () => resolve(request.result)
      request.onerror = () => reject(request.error)
    })
  const pointerIn = (tx) => read(tx.objectStore('guides').get('current'))
  let lastRead
  const lookup = async (channelId) => {
    let guide = lastRead ?? (await pointerIn(db.transaction('guides')))
    for (;;) {
      const tx = db.transaction(['guides', guide.store])
      const [pointer, records] = await Promise.all([
        pointerIn(tx),
        read(tx.objectStore(guide.store).index('by-channel').getAll([guide.current, channelId])),
      ])
      if (pointer.store !== guide.store || pointer.current !== guide.current) {
        guide = pointer
        continue
      }
      lastRead = guide
      const programmes = []
      for (const { channels, chunks } of records)
        channels.forEach(([, id], at) => {
          if (id !== channelId) return
          const { texts, times } = chunks[at]
          const [titles, descriptions] = JSON.parse(texts)
          for (let i = 0; i < titles.length; i++) {
            const programme = { channelId, title: titles[i], start: times[i * 2], stop: times[i * 2 + 1] }
            if (descriptions[i]) programme.description = descriptions[i]
            programmes.push(programme)
          }
        })
      return { programmes, generation: guide.current }
    }
  }
  if (mode === 'time') {
    const times = []
    let found = 0
    for (let i = 0; i < count; i++) {
      const start = performance.now()
      const { programmes } = await lookup(`ch${(i * 97) % 2000}`)
      times.push(performance.now() - start)
      found += programmes.length
    }
    db.close()
    times.sort((x, y) => x - y)
    return { median: times[Math.floor(times.length / 2)], perChannel: found / count }
  }
  // The old guide counts as unreadable while answers are empty; a lookup that waited longer than
  // a frame may stall (50 ms) counts as slow, and as stalled where the page's thread was stalled
  // as long meanwhile (gaps between the 5 ms ticks of `startThreadWatch`).
  const watch = { lookups: 0, longest: 0, unreadableMs: 0, slowMs: 0, slow: [], done: false, failure: null }
  globalThis.__refreshWatch = watch
  const first = await lookup('ch7')
  void (async () => {
    try {
      let answeredAt = performance.now()
      for (;;) {
        const start = performance.now()
        const { programmes, generation } = await lookup('ch7')
        const now = performance.now()
        watch.lookups += 1
        watch.longest = Math.max(watch.longest, now - start)
        if (programmes.length === 0) watch.unreadableMs += now - answeredAt
        else if (now - start > 50) {
          watch.slowMs += now - start
          watch.slow.push({ at: performance.timeOrigin + start, ms: now - start })
        }
        answeredAt = now
        if (generation !== first.generation) break
        await new Promise((resolve) => setTimeout(resolve, 20))
      }
    } catch (failure) {
      watch.failure = String(failure)
    }
    watch.done = true
    db.close()
  })()
  return { before: first.programmes.length }
}

/** The refresh watch's figures, with the part of the slow lookups the page's thread was stalled for. */
export function refreshReport() {
  const watch = globalThis.__refreshWatch
  const gaps = globalThis.__guideWatch.gaps.filter((gap) => gap.ms > 50)
  let stalledMs = 0
  for (const lookup of watch.slow)
    for (const gap of gaps) {
      // A gap is recorded at its start and lasts `ms`.
      const overlap = Math.min(lookup.at + lookup.ms, gap.at + gap.ms) - Math.max(lookup.at, gap.at)
      if (overlap > 0) stalledMs += overlap
    }
  return { ...watch, slow: watch.slow.length, stalledMs }
}

/** Back to Home, then Playlists. */
export function toPlaylists() {
  document.querySelector('button[aria-label="Back to Home"]')?.click()
  return new Promise((resolve) => {
    const tick = () => {
      const button = [...document.querySelectorAll('button')].find((b) => b.textContent.trim().startsWith('Playlists'))
      if (button) {
        button.click()
        resolve(true)
      } else setTimeout(tick, 50)
    }
    tick()
  })
}

/** Opens the guide's grid and scrolls it; the most row elements seen against visible + overscan. */
export async function gridRowsWhileScrolling() {
  const frame = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)))
  const until = async (find) => {
    for (let i = 0; i < 200; i++) {
      const found = find()
      if (found) return found
      await new Promise((resolve) => setTimeout(resolve, 50))
    }
    throw new Error('the guide grid did not show')
  }
  await until(() => document.querySelector('button[aria-label="Open TV guide"]')).then((button) => button.click())
  await until(() =>
    [...document.querySelectorAll('button')].find((button) => button.textContent.trim() === 'Grid'),
  ).then((button) => button.click())
  const grid = await until(() => document.querySelector('[aria-label="Programme grid"]'))
  let most = 0
  for (let step = 0; step < 40; step++) {
    grid.scrollTop += 1500
    await frame()
    most = Math.max(most, grid.querySelectorAll('[data-channel]').length)
  }
  const visible = Math.ceil((grid.clientHeight - 32) / 64)
  document.querySelector('button[aria-label="Close guide"]')?.click()
  return { most, visible, overscan: 4, channels: 2000 }
}
