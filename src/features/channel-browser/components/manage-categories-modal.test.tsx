import { afterEach, expect, it, vi } from 'vitest'
import { cleanup, fireEvent, render, screen } from '@testing-library/react'
import { useState } from 'react'
import { ManageCategoriesModal } from './manage-categories-modal'
import type { ManageableCategory } from '../category-selection'

afterEach(cleanup)

const categories: ManageableCategory[] = [
  { id: '10', name: 'Action', count: 12 },
  { id: '20', name: 'Comedy', count: 3 },
  { id: '30', name: 'Drama', count: 7 },
]

function Harness({ hidden, onSave }: { hidden: string[]; onSave: (ids: Set<string>) => void }) {
  const [open, setOpen] = useState(false)
  return (
    <>
      <button type="button" onClick={() => setOpen(true)}>
        open
      </button>
      <ManageCategoriesModal
        open={open}
        onOpenChange={setOpen}
        categories={categories}
        hiddenIds={new Set(hidden)}
        onSave={onSave}
      />
    </>
  )
}

const press = (name: string) => fireEvent.click(screen.getByRole('button', { name }))
const box = (name: string) => screen.getByRole('checkbox', { name: new RegExp(`^${name}`) }) as HTMLInputElement
const search = (term: string) =>
  fireEvent.change(screen.getByPlaceholderText('Search categories...'), { target: { value: term } })

it('opens with the hidden rows unticked and saves the unticked rows after the unlisted hidden ids', () => {
  const onSave = vi.fn()
  render(<Harness hidden={['other-playlist', '20']} onSave={onSave} />)
  press('open')
  expect(screen.getByText('Manage Categories')).toBeTruthy()
  expect(screen.getByText('Selected: 2 / 3')).toBeTruthy()
  expect(box('Comedy').checked).toBe(false)
  expect(screen.getByText('(12)')).toBeTruthy()

  fireEvent.click(box('Action'))
  fireEvent.click(box('Comedy'))
  press('Save')
  expect([...onSave.mock.calls[0][0]]).toEqual(['other-playlist', '10'])
  expect(screen.queryByText('Manage Categories')).toBeNull()
})

it('searches rows without touching ticks; Select All reaches rows the search hides', () => {
  const onSave = vi.fn()
  render(<Harness hidden={[]} onSave={onSave} />)
  press('open')
  press('Deselect All')
  expect(screen.getByText('Selected: 0 / 3')).toBeTruthy()
  search('DR')
  expect(screen.queryByText('Action')).toBeNull()
  expect(box('Drama').checked).toBe(false)
  search('zzz')
  expect(screen.getByText('No categories found')).toBeTruthy()
  press('Select All')
  expect(screen.getByText('Selected: 3 / 3')).toBeTruthy()
  press('Save')
  expect([...onSave.mock.calls[0][0]]).toEqual([])
})

it.each([
  ['the X', () => fireEvent.click(screen.getAllByRole('button', { name: 'Close' })[0])],
  ['Close', () => fireEvent.click(screen.getAllByRole('button', { name: 'Close' })[1])],
  ['Escape', () => fireEvent.keyDown(document.activeElement ?? document.body, { key: 'Escape' })],
])('%s discards the edits; the next opening starts from the stored state with an empty search', (_, dismiss) => {
  const onSave = vi.fn()
  render(<Harness hidden={['30']} onSave={onSave} />)
  press('open')
  press('Select All')
  search('act')
  dismiss()
  expect(screen.queryByText('Manage Categories')).toBeNull()
  press('open')
  expect(screen.getByText('Selected: 2 / 3')).toBeTruthy()
  expect((screen.getByPlaceholderText('Search categories...') as HTMLInputElement).value).toBe('')
  expect(onSave).not.toHaveBeenCalled()
})
