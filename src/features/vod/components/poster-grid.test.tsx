import { afterEach, describe, expect, it, vi } from 'vitest'
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react'
import type { PosterItem } from '../catalogue-index'
import { useFakeLayout } from '../testing/fake-layout'
import { PosterGrid, type PosterGridProps } from './poster-grid'

useFakeLayout()
afterEach(cleanup)

const title = (id: string, name: string, categoryId: string, extra: Partial<PosterItem> = {}): PosterItem => ({
  id,
  name,
  categoryId,
  ...extra,
})
const items = [
  title('1', 'Arrival', 'drama', { addedAt: 30, rating: 8.1 }),
  title('2', 'Heat', 'crime', { addedAt: 50, rating: 0 }),
  title('3', 'Her', 'drama', { addedAt: 10 }),
  title('4', 'Ronin', 'crime', { addedAt: 40 }),
  title('5', 'Orphan', 'gone', { addedAt: 20 }),
]
const categories = [
  { id: 'drama', name: 'Drama' },
  { id: 'crime', name: 'Crime' },
  { id: 'empty', name: 'Empty' },
]

function show(props: Partial<PosterGridProps<PosterItem>> = {}) {
  const onSelect = vi.fn()
  const onSaveHiddenCategories = vi.fn()
  const all: PosterGridProps<PosterItem> = {
    items,
    categories,
    favorites: ['fav:2'],
    favoriteKey: (item) => `fav:${item.id}`,
    onSelect,
    onSaveHiddenCategories,
    loading: false,
    hiddenCategoryIds: new Set(['crime']),
    ...props,
  }
  const view = render(<PosterGrid {...all} />)
  return { ...view, all, onSelect, onSaveHiddenCategories }
}

const column = () => within(screen.getByRole('navigation', { name: 'Categories' }))
const entries = () =>
  column()
    .getAllByRole('button')
    .map((button) => button.textContent)
const tiles = () =>
  within(screen.getByTestId('poster-grid'))
    .queryAllByRole('button')
    .map((tile) => tile.getAttribute('aria-label'))
const caption = () => screen.getByText(/\(\d+\)$/).textContent

describe('PosterGrid', () => {
  it('counts and lists titles per entry; a hidden favourite shows under Favorite only', () => {
    show()
    expect(entries()).toEqual(['All3', 'Favorite1', 'Drama2', 'Empty0'])
    expect(tiles()).toEqual(['Arrival', 'Orphan', 'Her'])
    expect(caption()).toBe('All (3)')
    fireEvent.click(column().getByRole('button', { name: /^Favorite/ }))
    expect(tiles()).toEqual(['Heat'])
    expect(caption()).toBe('Favorite (1)')
  })

  it('keeps a selected category that is hidden later, and its titles', () => {
    const { rerender, all } = show({ hiddenCategoryIds: new Set() })
    fireEvent.click(column().getByRole('button', { name: /^Crime/ }))
    rerender(<PosterGrid {...all} hiddenCategoryIds={new Set(['crime'])} />)
    expect(tiles()).toEqual(['Heat', 'Ronin'])
    expect(caption()).toBe('Crime (2)')
    expect(entries()).not.toContain('Crime2')
  })

  it('filters categories at once and titles 200 ms after the last keystroke', () => {
    vi.useFakeTimers()
    try {
      show()
      fireEvent.change(screen.getByRole('searchbox', { name: 'Search category' }), { target: { value: 'DR' } })
      expect(entries()).toEqual(['All3', 'Favorite1', 'Drama2'])
      const search = screen.getByRole('searchbox', { name: 'Search title' })
      fireEvent.change(search, { target: { value: 'h' } })
      act(() => vi.advanceTimersByTime(150))
      fireEvent.change(search, { target: { value: 'he' } })
      act(() => vi.advanceTimersByTime(150))
      expect(tiles()).toHaveLength(3)
      act(() => vi.advanceTimersByTime(50))
      expect(tiles()).toEqual(['Her'])
      expect(caption()).toBe('All (1)')
    } finally {
      vi.useRealTimers()
    }
  })

  it('sorts by the chosen order from the menu; each tile then shows and opens its new title', async () => {
    const withPosters = items.map((item) => ({ ...item, poster: `http://posters.test/${item.id}.jpg` }))
    const { onSelect } = show({ items: withPosters, hiddenCategoryIds: new Set() })
    expect(tiles()).toEqual(['Heat', 'Ronin', 'Arrival', 'Orphan', 'Her'])
    fireEvent.pointerDown(screen.getByRole('button', { name: 'Sort' }), { button: 0, ctrlKey: false })
    const menu = await screen.findByRole('menu')
    expect(
      within(menu)
        .getAllByRole('menuitem')
        .map((item) => item.textContent),
    ).toHaveLength(6)
    fireEvent.click(within(menu).getByRole('menuitem', { name: 'Name A-Z' }))
    expect(tiles()).toEqual(['Arrival', 'Heat', 'Her', 'Orphan', 'Ronin'])
    // The grid keeps its tile elements across a new order: no picture may stay from the title before.
    const pictures = within(screen.getByTestId('poster-grid'))
      .getAllByRole('button')
      .map((tile) => tile.querySelector('img')?.getAttribute('src'))
    expect(pictures).toEqual(['1', '2', '3', '5', '4'].map((id) => `http://posters.test/${id}.jpg`))
    fireEvent.click(screen.getByRole('button', { name: 'Arrival' }))
    expect(onSelect).toHaveBeenCalledWith(expect.objectContaining({ id: '1' }))
  })

  it('marks ratings above 0, locks and resume positions on the tiles', () => {
    show({
      hiddenCategoryIds: new Set(),
      isLocked: (item) => item.categoryId === 'drama',
      vodProgress: { '4': { position: 40, duration: 100, updatedAt: 1 } },
    })
    const tile = (name: string) => screen.getByRole('button', { name })
    expect(within(tile('Arrival')).getByText('8.1')).toBeTruthy()
    expect(tile('Heat').textContent).toBe('Heat')
    expect(within(tile('Her')).getByLabelText('Locked')).toBeTruthy()
    expect(within(tile('Heat')).queryByLabelText('Locked')).toBeNull()
    expect((tile('Ronin').querySelector('[style]') as HTMLElement).style.width).toBe('40%')
    expect(tile('Her').querySelector('[style]')).toBeNull()
  })

  it('shows the loading line rather than Nothing found while the catalogue loads', () => {
    const { rerender, all } = show({ items: [], loading: true, loadingProgress: { loaded: 12, total: 40 } })
    expect(screen.getByRole('status').textContent).toBe('Loading... (12/40 categories)')
    expect(screen.queryByText('Nothing found')).toBeNull()
    rerender(<PosterGrid {...all} loading={false} />)
    expect(screen.getByText('Nothing found')).toBeTruthy()
  })

  it('hands a clicked tile to the caller and saves hidden categories from the dialog', () => {
    const { onSelect, onSaveHiddenCategories } = show({ hiddenCategoryIds: new Set() })
    fireEvent.click(screen.getByRole('button', { name: 'Ronin' }))
    expect(onSelect).toHaveBeenCalledWith(items[3])
    fireEvent.click(screen.getByRole('button', { name: 'Manage categories' }))
    const dialog = within(screen.getByRole('dialog'))
    expect(dialog.getAllByRole('checkbox').map((box) => box.closest('label')?.textContent)).toEqual([
      'Drama(2)',
      'Crime(2)',
      'Empty(0)',
    ])
    fireEvent.click(dialog.getByRole('checkbox', { name: /Drama/ }))
    fireEvent.click(dialog.getByRole('button', { name: 'Save' }))
    expect([...onSaveHiddenCategories.mock.calls[0][0]]).toEqual(['drama'])
  })
})
