import { ListFilter } from 'lucide-react'
import { memo, useState } from 'react'
import { IconButton } from '@/components/ui/icon-button'
import type { CatalogueCategory } from '@/domain/vod'
import type { CategorySelection } from '../catalogue-index'
import { SearchField } from './search-field'

interface CategoryColumnProps {
  categories: readonly CatalogueCategory[]
  hiddenIds: ReadonlySet<string>
  allCount: number
  favoriteCount: number
  countOf: (categoryId: string) => number
  selection: CategorySelection
  onSelect: (selection: CategorySelection) => void
  onManage: () => void
}

const ENTRY = 'flex w-full items-center justify-between gap-2 rounded-xl px-3 py-2 text-left text-sm font-medium'
const SELECTED = 'bg-gradient-to-r from-primary-400 to-primary-500 text-white'
const IDLE = 'text-custom-primary hover:bg-fill-subtle'

interface EntryProps {
  id: CategorySelection
  name: string
  count: number
  selected: boolean
  onSelect: (id: CategorySelection) => void
}

// Memoised: a new selection redraws only the two entries whose selection changed.
const Entry = memo(function Entry({ id, name, count, selected, onSelect }: EntryProps) {
  return (
    <button
      type="button"
      aria-pressed={selected}
      onClick={() => onSelect(id)}
      className={`${ENTRY} ${selected ? SELECTED : IDLE}`}
    >
      <span className="min-w-0 truncate">{name}</span>
      <span className={`shrink-0 text-xs ${selected ? 'text-white/80' : 'text-custom-secondary'}`}>{count}</span>
    </button>
  )
})

/** "All", "Favorite" and the provider's visible categories, each with its count; the search applies at once. */
export const CategoryColumn = memo(function CategoryColumn(props: CategoryColumnProps) {
  const { categories, hiddenIds, selection, onSelect } = props
  const [term, setTerm] = useState('')
  const needle = term.toLowerCase()
  const shown = categories.filter(
    (category) => !hiddenIds.has(category.id) && category.name.toLowerCase().includes(needle),
  )
  return (
    <div className="flex h-full w-64 flex-col gap-3 py-6 pl-6">
      <div className="flex items-center gap-2">
        <SearchField label="Search category" placeholder="Search category..." value={term} onChange={setTerm} />
        <IconButton label="Manage categories" onClick={props.onManage}>
          <ListFilter size={18} />
        </IconButton>
      </div>
      <nav aria-label="Categories" className="custom-scrollbar flex min-h-0 flex-1 flex-col gap-1 overflow-y-auto pr-1">
        <Entry id="all" name="All" count={props.allCount} selected={selection === 'all'} onSelect={onSelect} />
        <Entry
          id="favorite"
          name="Favorite"
          count={props.favoriteCount}
          selected={selection === 'favorite'}
          onSelect={onSelect}
        />
        {shown.map((category) => (
          <Entry
            key={category.id}
            id={category.id}
            name={category.name}
            count={props.countOf(category.id)}
            selected={selection === category.id}
            onSelect={onSelect}
          />
        ))}
      </nav>
    </div>
  )
})
