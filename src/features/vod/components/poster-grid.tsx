import { ChevronLeft, ChevronRight, Film } from 'lucide-react'
import { useCallback, useMemo, useState } from 'react'
import { Spinner } from '@/components/ui/spinner'
import type { CatalogueCategory } from '@/domain/vod'
import type { VodProgress } from '@/domain/vod-progress'
import type { LayoutDensity } from '@/features/app-state'
import { ManageCategoriesModal } from '@/features/channel-browser'
import { useDebouncedValue } from '@/lib/use-debounced-value'
import type { CategorySelection, PosterItem } from '../catalogue-index'
import { usePosterTitles } from '../hooks/use-poster-titles'
import type { SortBy } from '../poster-sort'
import { CategoryColumn } from './category-column'
import { PosterTile } from './poster-tile'
import { SortMenu } from './sort-menu'
import { VirtualPosterRows } from './virtual-poster-rows'
import { SearchField } from './search-field'

export interface PosterGridProps<T extends PosterItem> {
  items: T[]
  categories: CatalogueCategory[]
  favorites: string[]
  favoriteKey: (item: T) => string
  onSelect: (item: T) => void
  loading: boolean
  loadingProgress?: { loaded: number; total: number }
  vodProgress?: Record<string, VodProgress>
  isLocked?: (item: T) => boolean
  density?: LayoutDensity
  hiddenCategoryIds: ReadonlySet<string>
  onSaveHiddenCategories: (ids: Set<string>) => void
  initialCategory?: 'all' | 'favorite'
}

const COLLAPSE = { open: 'Collapse categories', closed: 'Expand categories' }

/** The catalogue browser: categories with counts, title search, sort menu and a virtual poster grid. */
export function PosterGrid<T extends PosterItem>(props: PosterGridProps<T>) {
  const { categories, hiddenCategoryIds, loading, loadingProgress, density = 'comfortable' } = props
  const [selection, setSelection] = useState<CategorySelection>(props.initialCategory ?? 'all')
  const [term, setTerm] = useState('')
  const [sortBy, setSortBy] = useState<SortBy>('date-desc')
  const [columnOpen, setColumnOpen] = useState(true)
  const [dialogOpen, setDialogOpen] = useState(false)
  const searchTerm = useDebouncedValue(term)
  const openDialog = useCallback(() => setDialogOpen(true), [])

  const { titles, counts } = usePosterTitles({
    items: props.items,
    favorites: props.favorites,
    favoriteKey: props.favoriteKey,
    hiddenIds: hiddenCategoryIds,
    selection,
    searchTerm,
    sortBy,
  })
  const manageable = useMemo(
    () => categories.map((category) => ({ ...category, count: counts.of(category.id) })),
    [categories, counts],
  )

  const { onSelect, isLocked, vodProgress } = props
  const select = onSelect as (item: PosterItem) => void
  const renderTile = useCallback(
    (item: T) => (
      <PosterTile item={item} locked={isLocked?.(item) ?? false} progress={vodProgress?.[item.id]} onSelect={select} />
    ),
    [isLocked, vodProgress, select],
  )

  const caption =
    selection === 'all'
      ? 'All'
      : selection === 'favorite'
        ? 'Favorite'
        : (categories.find((category) => category.id === selection)?.name ?? '')

  return (
    <div className="flex min-h-0 flex-1">
      <div
        className="shrink-0 overflow-hidden transition-[width] duration-200"
        style={{ width: columnOpen ? 256 : 0 }}
        aria-hidden={!columnOpen || undefined}
      >
        <CategoryColumn
          categories={categories}
          hiddenIds={hiddenCategoryIds}
          allCount={counts.all}
          favoriteCount={counts.favorite}
          countOf={counts.of}
          selection={selection}
          onSelect={setSelection}
          onManage={openDialog}
        />
      </div>
      <button
        type="button"
        aria-label={columnOpen ? COLLAPSE.open : COLLAPSE.closed}
        title={columnOpen ? COLLAPSE.open : COLLAPSE.closed}
        onClick={() => setColumnOpen((open) => !open)}
        className="group flex w-4 shrink-0 items-center justify-center text-custom-secondary hover:bg-fill-subtle"
      >
        {columnOpen ? <ChevronLeft size={14} aria-hidden /> : <ChevronRight size={14} aria-hidden />}
      </button>
      <div className="flex min-w-0 flex-1 flex-col">
        <div className="flex items-center gap-3 px-6 pt-6">
          <SearchField label="Search title" placeholder="Search title..." value={term} onChange={setTerm} />
          <SortMenu sortBy={sortBy} onSort={setSortBy} />
          <p className="shrink-0 text-sm font-semibold text-custom-secondary" aria-live="polite">
            {caption} ({titles.length})
          </p>
        </div>
        {loading && (
          <p role="status" className="flex items-center gap-2 px-6 pt-3 text-sm text-custom-secondary">
            <Spinner />
            {loadingProgress
              ? `Loading... (${loadingProgress.loaded}/${loadingProgress.total} categories)`
              : 'Loading...'}
          </p>
        )}
        {!loading && titles.length === 0 ? (
          <div className="flex flex-1 flex-col items-center justify-center gap-3 text-custom-secondary">
            <Film size={56} className="opacity-30" aria-hidden />
            <p>Nothing found</p>
          </div>
        ) : (
          <VirtualPosterRows titles={titles} density={density} renderTile={renderTile} />
        )}
      </div>
      <ManageCategoriesModal
        open={dialogOpen}
        onOpenChange={setDialogOpen}
        categories={manageable}
        hiddenIds={hiddenCategoryIds}
        onSave={props.onSaveHiddenCategories}
      />
    </div>
  )
}
