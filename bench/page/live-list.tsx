// The page side of the Live TV list benchmark: the product's channel list and, as its reference,
// a minimal TanStack Virtual list of the same rows, mounted one at a time into the same box of
// the running page. Bundled by bench/live-list.bench.mjs.
import { useRef } from 'react'
import { createRoot, type Root } from 'react-dom/client'
import { useVirtualizer } from '@tanstack/react-virtual'
import type { Channel } from '@/domain/channel'
import { sortedOnce } from '@/domain/channel-order'
import { ChannelList } from '@/features/channel-browser/channel-list/channel-list'
import { filterChannels, lowerCaseNames } from '@/features/channel-browser/sidebar-filter'

const CHANNELS = 100_000
const GROUPS = 500
const ROW = 44

/** A list as a load hands it over: parsed text, so flat strings rather than a template's joins. */
function makeChannels(): Channel[] {
  const made = Array.from({ length: CHANNELS }, (_, i) => {
    // Names out of order, as providers send them.
    const n = (i * 7919) % CHANNELS
    return { name: `Channel ${n}`, url: `http://stream.example/${i}.ts`, group: `Group ${i % GROUPS}` }
  })
  return JSON.parse(JSON.stringify(made)) as Channel[]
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

const painted = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)))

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

async function timed(render: () => void): Promise<number> {
  const start = performance.now()
  render()
  await painted()
  return performance.now() - start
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

/**
 * First paint of the whole list on a newly loaded list: the product's list with "All Channels"
 * open, or the reference. The product shows the list in A–Z order: loading a list sorts it once
 * (the first channel to play is picked from that order), and that sort counts in its first paint,
 * as the reference's rows are the unsorted list; `loadSort` is the sort alone.
 */
async function firstPaint(which: 'product' | 'reference'): Promise<{ paint: number; loadSort: number }> {
  channels = makeChannels()
  const r = freshRoot()
  await painted()
  let loadSort = 0
  const paint = await timed(() => {
    if (which === 'product') {
      const start = performance.now()
      sortedOnce(channels)
      loadSort = performance.now() - start
    }
    r.render(which === 'product' ? list(channels) : <ReferenceList rows={channels} />)
  })
  return { paint, loadSort }
}

/** What every figure here holds besides the work: the two frames waited for after a change that changes nothing. */
async function frameFloor(): Promise<{ floor: number }> {
  return { floor: await timed(() => {}) }
}

/** At the top of the open list: a click on the "All Channels" header, closing it, then another opening it. */
async function toggleGroup(): Promise<{ open: number; close: number }> {
  box().scrollTop = 0
  await painted()
  const header = host!.querySelector<HTMLElement>('[data-row="header"] button')
  if (!header?.textContent?.startsWith('All Channels')) throw new Error('"All Channels" is not the first header')
  const close = await timed(() => header.click())
  const open = await timed(() => header.click())
  return { open, close }
}

/** The reference's counterpart: the same list handed the rows left once "All Channels" closes, then all again. */
async function referenceToggle(): Promise<{ open: number; close: number }> {
  const closed = channels.slice(0, GROUPS + 1)
  const close = await timed(() => root!.render(<ReferenceList rows={closed} />))
  const open = await timed(() => root!.render(<ReferenceList rows={channels} />))
  return { open, close }
}

/** Scrolls from top to bottom a view at a time; the most row elements seen at once. */
async function scrollThrough(): Promise<{ most: number; visible: number; steps: number }> {
  const element = box()
  element.scrollTop = 0
  await painted()
  const visible = Math.ceil(element.clientHeight / ROW) + 1
  let most = 0
  let steps = 0
  for (let top = 0; top < element.scrollHeight; top += element.clientHeight * 25) {
    element.scrollTop = top
    await painted()
    most = Math.max(most, host!.querySelectorAll('[data-row]').length)
    steps++
  }
  element.scrollTop = element.scrollHeight
  await painted()
  most = Math.max(most, host!.querySelectorAll('[data-row]').length)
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
  await timed(() => root!.render(list(hits, true)))
  return { filter, painted: performance.now() - start, hits: hits.length }
}

Object.assign(window, {
  __liveListBench: { firstPaint, frameFloor, toggleGroup, referenceToggle, scrollThrough, searchKeystroke },
})
