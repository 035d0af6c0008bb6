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

/** Median time of one channel's lookup through the "by-channel" index, with the whole guide stored. */
export async function timeLookups(count) {
  const db = await new Promise((resolve, reject) => {
    const request = indexedDB.open('duvetrax-epg')
    request.onsuccess = () => resolve(request.result)
    request.onerror = () => reject(request.error)
  })
  const times = []
  let found = 0
  for (let i = 0; i < count; i++) {
    const start = performance.now()
    const list = await new Promise((resolve, reject) => {
      const request = db
        .transaction('programmes')
        .objectStore('programmes')
        .index('by-channel')
        .getAll(`ch${(i * 97) % 2000}`)
      request.onsuccess = () => resolve(request.result)
      request.onerror = () => reject(request.error)
    })
    times.push(performance.now() - start)
    found += list.length
  }
  db.close()
  times.sort((a, b) => a - b)
  return { median: times[Math.floor(times.length / 2)], perChannel: found / count }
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
