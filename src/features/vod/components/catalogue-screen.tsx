import { ErrorBanner } from '@/components/ui/error-banner'
import { ScreenStandIn } from '@/components/ui/screen-stand-in'
import type { CatalogueCategory, SeriesItem, VodItem } from '@/domain/vod'
import type { LayoutDensity } from '@/features/app-state'
import type { VodProgress } from '@/domain/vod-progress'

export interface CatalogueScreenProps<T extends VodItem | SeriesItem> {
  onBack: () => void
  items: T[]
  categories: CatalogueCategory[]
  favorites: string[]
  loading: boolean
  loadingProgress?: { loaded: number; total: number }
  errorMessage: string | null
  onSelect: (item: T) => void
  vodProgress?: Record<string, VodProgress>
  isLocked: (item: T) => boolean
  layoutDensity: LayoutDensity
  hiddenCategoryIds: Set<string>
  onSaveHiddenCategories: (ids: string[]) => void
  initialCategory: 'all' | 'favorite'
}

const SHOWN_TITLES = 40

// Stand-in for the movie and series screens until the poster grid lands.
export function CatalogueScreen<T extends VodItem | SeriesItem>({
  title,
  ...props
}: CatalogueScreenProps<T> & { title: string }) {
  return (
    <ScreenStandIn title={title} onBack={props.onBack}>
      {props.errorMessage && <ErrorBanner message={props.errorMessage} />}
      {props.loading && <p role="status">Loading…</p>}
      <ul className="flex flex-col gap-1">
        {props.items.slice(0, SHOWN_TITLES).map((item) => (
          <li key={item.id}>
            <button type="button" className="channel-item rounded-lg px-3 py-1" onClick={() => props.onSelect(item)}>
              {item.name}
            </button>
          </li>
        ))}
      </ul>
    </ScreenStandIn>
  )
}
