// The poster grid benchmark's page side, bundled by bench/poster-grid.bench.mjs: a minimal
// reference grid (plain array filter + sort + TanStack Virtual rows, no index, no memos) over the
// same catalogue, and probes that time the same operations on the program's own grid.
import './zod-jitless'
import { useVirtualizer } from '@tanstack/react-virtual'
import { useRef, useState } from 'react'
import { createRoot, type Root } from 'react-dom/client'
import { fetchXtreamVod } from '@/api/providers/xtream/xtream-api'
import type { VodItem } from '@/domain/vod'

type Order = 'date-desc' | 'name-asc'
interface GridState {
  category: string
  term: string
  order: Order
}

const compare: Record<Order, (a: VodItem, b: VodItem) => number> = {
  'date-desc': (a, b) => (b.addedAt ?? 0) - (a.addedAt ?? 0),
  'name-asc': (a, b) => a.name.localeCompare(b.name),
}

function ReferenceGrid({ items, state }: { items: VodItem[]; state: GridState }) {
  const scrollRef = useRef<HTMLDivElement>(null)
  const term = state.term.toLowerCase()
  const shown = items
    .filter((item) => state.category === 'all' || item.categoryId === state.category)
    .filter((item) => item.name.toLowerCase().includes(term))
    .sort(compare[state.order])
  const rows: VodItem[][] = []
  for (let i = 0; i < shown.length; i += 5) rows.push(shown.slice(i, i + 5))
  const virtualizer = useVirtualizer({
    count: rows.length,
    getScrollElement: () => scrollRef.current,
    estimateSize: () => 380,
    overscan: 4,
    useFlushSync: false,
  })
  return (
    <div style={{ position: 'relative', height: '100%' }}>
      <p data-reference-caption style={{ position: 'absolute', opacity: 0 }}>
        {`${state.category} (${shown.length})`}
      </p>
      <div ref={scrollRef} data-reference-grid style={{ height: '100%', overflowY: 'auto', padding: '0 24px' }}>
        <div style={{ position: 'relative', height: virtualizer.getTotalSize() }}>
          {virtualizer.getVirtualItems().map((row) => (
            <div
              key={row.key}
              ref={virtualizer.measureElement}
              data-index={row.index}
              style={{
                position: 'absolute',
                top: 0,
                width: '100%',
                transform: `translateY(${row.start}px)`,
                display: 'grid',
                gridTemplateColumns: 'repeat(5, minmax(0, 1fr))',
                gap: 16,
                paddingBottom: 16,
              }}
            >
              {rows[row.index].map((item) => (
                <button key={item.id} type="button" aria-label={item.name}>
                  <img src={item.poster} alt="" loading="lazy" style={{ aspectRatio: '2 / 3', width: '100%' }} />
                  <span>{item.name}</span>
                </button>
              ))}
            </div>
          ))}
        </div>
      </div>
    </div>
  )
}

let items: VodItem[] = []
let root: Root | null = null
let host: HTMLDivElement | null = null
let setState: ((state: GridState) => void) | null = null
let current: GridState = { category: 'all', term: '', order: 'date-desc' }

function Holder() {
  const [state, set] = useState(current)
  setState = set
  return <ReferenceGrid items={items} state={state} />
}

// A step that has not shown its result by then never will: the run fails saying which, rather than hang.
const STEP_LIMIT_MS = 30_000

/** Resolves once `done` holds, checked after every change of the page; then waits two frames. */
async function settled(done: () => boolean, what: string): Promise<void> {
  if (!done()) {
    await new Promise<void>((resolve, reject) => {
      const observer = new MutationObserver(() => {
        if (!done()) return
        observer.disconnect()
        clearTimeout(timer)
        resolve()
      })
      const timer = setTimeout(() => {
        observer.disconnect()
        reject(new Error(`${what} did not show within ${STEP_LIMIT_MS / 1000} s`))
      }, STEP_LIMIT_MS)
      observer.observe(document.body, { subtree: true, childList: true, characterData: true, attributes: true })
    })
  }
  await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)))
}

const DEBOUNCE_MS = 200
const text = (selector: string) => document.querySelector(selector)?.textContent ?? ''
const firstTile = (grid: string) => document.querySelector(`${grid} button[aria-label]`)?.getAttribute('aria-label')
const REAL_GRID = '[data-testid="poster-grid"]'
const REAL_CAPTION = 'p[aria-live="polite"]'

async function timed(change: () => void, done: () => boolean, what: string): Promise<number> {
  const start = performance.now()
  change()
  await settled(done, what)
  return performance.now() - start
}

const reference = {
  async load(server: string, username: string, password: string): Promise<number> {
    // This bundle has no catalogue worker script to start (a worker started from it never
    // answers): the reference maps the list on the page's thread, as where there is no Worker.
    const { Worker } = globalThis
    Reflect.deleteProperty(globalThis, 'Worker')
    try {
      items = await fetchXtreamVod(server, username, password)
    } finally {
      globalThis.Worker = Worker
    }
    return items.length
  },
  /** Mounted over the program's grid, in the same box, so that both draw as many tiles of one size. */
  async mount(): Promise<void> {
    const box = document.querySelector(REAL_GRID)?.getBoundingClientRect()
    if (!box) throw new Error("the program's grid is not in the page")
    host = document.createElement('div')
    host.style.cssText = `position:fixed;z-index:99999;background:#0d0f14;color:white;top:${box.top}px;left:${box.left}px;width:${box.width}px;height:${box.height}px`
    document.body.append(host)
    root = createRoot(host)
    root.render(<Holder />)
    await settled(() => text('[data-reference-caption]') !== '', 'the reference grid')
  },
  unmount(): void {
    root?.unmount()
    host?.remove()
    items = []
  },
  /** One change of the reference grid, timed to the frame after it; a search waits as the program's does. */
  async change(next: Partial<GridState>): Promise<number> {
    const before = [text('[data-reference-caption]'), firstTile('[data-reference-grid]')].join()
    current = { ...current, ...next }
    const apply = () => setState?.(current)
    const done = () => [text('[data-reference-caption]'), firstTile('[data-reference-grid]')].join() !== before
    const what = `the reference grid's change to ${JSON.stringify(next)}`
    if (next.term === undefined) return timed(apply, done, what)
    return (await timed(() => setTimeout(apply, DEBOUNCE_MS), done, what)) - DEBOUNCE_MS
  },
}

const real = {
  async category(name: string): Promise<number> {
    const entry = [...document.querySelectorAll<HTMLButtonElement>('nav[aria-label="Categories"] button')].find(
      (button) => button.firstElementChild?.textContent === name,
    )
    return timed(
      () => entry?.click(),
      () => text(REAL_CAPTION).startsWith(`${name} (`),
      `the category "${name}"`,
    )
  },
  /** The time after the search's 200 ms pause until the grid shows the result. */
  async search(term: string): Promise<number> {
    const field = document.querySelector<HTMLInputElement>('input[aria-label="Search title"]')
    const before = text(REAL_CAPTION)
    const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')?.set
    const type = () => {
      setValue?.call(field, term)
      field?.dispatchEvent(new Event('input', { bubbles: true }))
    }
    return (await timed(type, () => text(REAL_CAPTION) !== before, `the search for "${term}"`)) - DEBOUNCE_MS
  },
  async sort(label: string): Promise<number> {
    const trigger = document.querySelector<HTMLButtonElement>('button[aria-label="Sort"]')
    trigger?.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }))
    const item = () =>
      [...document.querySelectorAll<HTMLElement>('[role="menuitem"]')].find((node) => node.textContent === label)
    await settled(() => item() !== undefined, `the sort menu's "${label}"`)
    // A person picks an order once the menu has opened: its opening animation is not the sort's.
    await Promise.all(document.getAnimations().map((animation) => animation.finished.catch(() => {})))
    const before = firstTile(REAL_GRID)
    return timed(
      () => item()?.click(),
      () => firstTile(REAL_GRID) !== before,
      `the first tile after the sort "${label}" (before: ${before})`,
    )
  },
}

/** Resolves once the grid's drawn rows stayed the same for two frames (at most 30 frames). */
async function rowsSettled(box: HTMLElement): Promise<Element[]> {
  const drawn = () => [...(box.firstElementChild?.children ?? [])]
  let last = ''
  for (let frame = 0, same = 0; frame < 30 && same < 2; frame++) {
    await new Promise((resolve) => requestAnimationFrame(resolve))
    const now = drawn()
      .map((row) => `${row.getAttribute('data-index')}@${row.getBoundingClientRect().top}`)
      .join()
    same = now === last ? same + 1 : 0
    last = now
  }
  return drawn()
}

/**
 * Scrolls a grid to `fraction` of its length (a caller steps from top to end, one short call
 * each); returns the row elements in the page and how many of them meet the visible area.
 */
async function rowsAt(selector: string, fraction: number): Promise<{ drawn: number; visible: number }> {
  const box = document.querySelector<HTMLElement>(selector)
  if (!box) return { drawn: Number.NaN, visible: 0 }
  box.scrollTop = (box.scrollHeight - box.clientHeight) * fraction
  box.dispatchEvent(new Event('scroll'))
  const drawn = await rowsSettled(box)
  const view = box.getBoundingClientRect()
  // A row meets the visible area when any of it, or its edge, lies inside.
  const visible = drawn.filter((row) => {
    const rect = row.getBoundingClientRect()
    return rect.bottom >= view.top && rect.top <= view.bottom
  })
  return { drawn: drawn.length, visible: visible.length }
}

Object.assign(window, { __kelvoGridBench: { reference, real, rowsAt } })
