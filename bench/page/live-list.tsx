// The page side of the Live TV list benchmark: the product's channel list and, as its reference,
// a minimal TanStack Virtual list of the same rows, mounted one at a time into the same box of
// the running page. Bundled by bench/live-list.bench.mjs.
//
// The list is loaded as the program loads a playlist: an M3U text read by the catalogue client,
// which hands the channels over with their A–Z order and category counts taken from the
// catalogue's job (in the program its worker does that job; this bundle has no worker script to
// start, so the client runs the job on the page's thread, outside every timed step). The list
// screen then finds the order known, as after any load, and sorts nothing on its first paint.
//
// Every figure is timed the same way on both sides: from the change to the frame after the first
// frame whose page shows it (that frame laid it out and painted it). Both sides change the page
// in the task that starts the timer (a click's render is synchronous; the reference's renders are
// flushed with flushSync): the web view may otherwise run a frame before React's scheduled
// render, and a timer stopping at the second frame would stop before the change was painted.
import { useRef } from 'react'
import { flushSync } from 'react-dom'
import { createRoot, type Root } from 'react-dom/client'
import { useVirtualizer } from '@tanstack/react-virtual'
import type { Channel } from '@/domain/channel'
import { mapCatalogue } from '@/api/providers/catalogue/catalogue-client'
import { ChannelList } from '@/features/channel-browser/channel-list/channel-list'
import { filterChannels, lowerCaseNames } from '@/features/channel-browser/sidebar-filter'

const CHANNELS = 100_000
const GROUPS = 500
const ROW = 44

/** A playlist as providers send it: names out of order, every group spread over the whole list. */
function playlistText(): string {
  const lines = ['#EXTM3U']
  for (let i = 0; i < CHANNELS; i++) {
    const n = (i * 7919) % CHANNELS
    lines.push(`#EXTINF:-1 group-title="Group ${i % GROUPS}",Channel ${n}`, `http://stream.example/${i}.ts`)
  }
  return lines.join('\n')
}

/** The channels as a load hands them to the list, their A–Z order and counts remembered. */
async function loadChannels(): Promise<Channel[]> {
  const { Worker } = globalThis
  Reflect.deleteProperty(globalThis, 'Worker')
  try {
    return (await mapCatalogue<Channel>({ kind: 'm3u', body: { text: playlistText() } })).items
  } finally {
    globalThis.Worker = Worker
  }
}

function ReferenceList({ rows }: { rows: readonly Channel[] }) {
  const box = useRef<HTMLDivElement>(null)
  const virtualizer = useVirtualizer({
    count: rows.length,
    getScrollElement: () => box.current,
    estimateSize: () => ROW,
    overscan: 6,
    useFlushSync: false,
  })
  return (
    <div ref={box} data-testid="channel-list" style={{ height: '100%', overflowY: 'auto' }}>
      <div style={{ height: virtualizer.getTotalSize(), position: 'relative' }}>
        {virtualizer.getVirtualItems().map((item) => (
          <div
            key={item.key}
            data-row="channel"
            style={{
              position: 'absolute',
              top: 0,
              left: 0,
              width: '100%',
              height: item.size,
              transform: `translateY(${item.start}px)`,
            }}
          >
            {rows[item.index].name}
          </div>
        ))}
      </div>
    </div>
  )
}

const nextFrame = () => new Promise<void>((resolve) => requestAnimationFrame(() => resolve()))
const FRAMES_TO_SHOW = 300

/**
 * From `change` to the frame after the first frame whose page `shows()` the change. Every change
 * starts alike, in a task of its own just after a frame, as a click arrives: one made in a frame's
 * own callbacks is painted in that frame, and the timer would count a whole frame more for it.
 */
async function timed(change: () => void, shows: () => boolean, what: string): Promise<number> {
  await nextFrame()
  await new Promise((resolve) => setTimeout(resolve, 0))
  const start = performance.now()
  change()
  for (let frames = 0; ; frames++) {
    await nextFrame()
    if (shows()) break
    if (frames === FRAMES_TO_SHOW) throw new Error(`${what}: the page never showed it`)
  }
  await nextFrame()
  return performance.now() - start
}

let host: HTMLDivElement | undefined
let root: Root | undefined
let channels: Channel[] = []

function freshRoot(): Root {
  root?.unmount()
  host?.remove()
  host = document.createElement('div')
  host.style.cssText =
    'position:fixed;left:0;top:0;width:384px;height:700px;z-index:2147483647;display:flex;flex-direction:column;background:#fff'
  document.body.append(host)
  root = createRoot(host)
  return root
}

const list = (rows: Channel[], expandAll = false) => (
  <ChannelList
    channels={rows}
    favorites={[]}
    activeChannelUrl=""
    onSelect={() => {}}
    emptyMessage=""
    expandAll={expandAll}
  />
)

function box(): HTMLElement {
  return host!.querySelector<HTMLElement>('[data-testid="channel-list"]')!
}

const rowCount = () => host!.querySelectorAll('[data-row]').length
/** The height of everything the list scrolls through, as its render set it (reading it lays nothing out). */
const listedHeight = () => (box().firstElementChild as HTMLElement).style.height

/**
 * First paint of the whole list on a newly loaded list: the product's list with "All Channels"
 * open, or the reference, each handed the same loaded channels.
 */
async function firstPaint(which: 'product' | 'reference'): Promise<{ paint: number }> {
  channels = await loadChannels()
  const r = freshRoot()
  await nextFrame()
  const view = which === 'product' ? list(channels) : <ReferenceList rows={channels} />
  const paint = await timed(
    () => flushSync(() => r.render(view)),
    () => rowCount() > 0,
    `first paint (${which})`,
  )
  return { paint }
}

let marker: HTMLElement | undefined

/**
 * What every figure here holds besides the work: the smallest change (one character in a corner
 * of the page) timed as every figure is. A frame with no change pending may wait for the next
 * refresh, where a change asks the web view for a frame at once: the floor changes the page too.
 */
async function frameFloor(): Promise<{ floor: number }> {
  if (!marker) {
    marker = document.createElement('div')
    marker.style.cssText = 'position:fixed;right:0;bottom:0;width:1ch;height:1em;z-index:2147483647'
    marker.textContent = '0'
    document.body.append(marker)
    await nextFrame()
  }
  const next = marker.textContent === '0' ? '1' : '0'
  const floor = await timed(
    () => (marker!.textContent = next),
    () => marker!.textContent === next,
    'the floor',
  )
  return { floor }
}

/** At the top of the open list: a click on the "All Channels" header, closing it, then another opening it. */
async function toggleGroup(): Promise<{ open: number; close: number }> {
  box().scrollTop = 0
  await nextFrame()
  const header = host!.querySelector<HTMLElement>('[data-row="header"] button')
  if (!header?.textContent?.startsWith('All Channels')) throw new Error('"All Channels" is not the first header')
  const whole = listedHeight()
  const close = await timed(
    () => header.click(),
    () => listedHeight() !== whole,
    'closing "All Channels"',
  )
  const open = await timed(
    () => header.click(),
    () => listedHeight() === whole,
    'opening "All Channels"',
  )
  return { open, close }
}

/** The reference's counterpart: the same list handed the rows left once "All Channels" closes, then all again. */
async function referenceToggle(): Promise<{ open: number; close: number }> {
  const closed = channels.slice(0, GROUPS + 1)
  const whole = listedHeight()
  const render = (rows: Channel[]) => () => flushSync(() => root!.render(<ReferenceList rows={rows} />))
  const close = await timed(render(closed), () => listedHeight() !== whole, 'the reference closing')
  const open = await timed(render(channels), () => listedHeight() === whole, 'the reference opening')
  return { open, close }
}

/** Scrolls from top to bottom a view at a time; the most row elements seen at once. */
async function scrollThrough(): Promise<{ most: number; visible: number; steps: number }> {
  const element = box()
  element.scrollTop = 0
  await nextFrame()
  const visible = Math.ceil(element.clientHeight / ROW) + 1
  let most = 0
  let steps = 0
  for (let top = 0; top < element.scrollHeight; top += element.clientHeight * 25) {
    element.scrollTop = top
    await nextFrame()
    most = Math.max(most, rowCount())
    steps++
  }
  element.scrollTop = element.scrollHeight
  await nextFrame()
  most = Math.max(most, rowCount())
  return { most, visible, steps }
}

let lowered: { of: Channel[]; names: () => readonly string[] } | undefined

/**
 * A search's work once the debounce has fired: the filter alone, and through to the painted list.
 * Lower-case names are made on a list's first search and kept, as the sidebar keeps them.
 */
async function searchKeystroke(term: string): Promise<{ filter: number; painted: number; hits: number }> {
  if (lowered?.of !== channels) lowered = { of: channels, names: lowerCaseNames(channels) }
  const hidden = new Set<string>()
  const start = performance.now()
  const hits = filterChannels(channels, lowered.names, hidden, term)
  const filter = performance.now() - start
  const before = listedHeight()
  await timed(
    () => flushSync(() => root!.render(list(hits, true))),
    () => listedHeight() !== before,
    `the search for "${term}"`,
  )
  return { filter, painted: performance.now() - start, hits: hits.length }
}

Object.assign(window, {
  __liveListBench: { firstPaint, frameFloor, toggleGroup, referenceToggle, scrollThrough, searchKeystroke },
})
