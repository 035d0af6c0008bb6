import type { LucideIcon } from 'lucide-react'
import { ErrorBanner } from '@/components/ui/error-banner'
import type { PosterItem } from '../catalogue-index'
import { PosterGrid, type PosterGridProps } from './poster-grid'
import { TitleBar } from './title-bar'

export type CatalogueScreenProps<T extends PosterItem> = Omit<PosterGridProps<T>, 'favoriteKey'> & {
  onBack: () => void
  /** Why the catalogue failed to load; never a playback error of another screen. */
  errorMessage: string | null
}

interface CatalogueFrameProps<T extends PosterItem> extends CatalogueScreenProps<T> {
  title: string
  icon: LucideIcon
  favoriteKey: (item: T) => string
}

/** The Movies and Series screens: a title bar, the catalogue's error, and the poster grid. */
export function CatalogueScreen<T extends PosterItem>({
  title,
  icon,
  onBack,
  errorMessage,
  ...grid
}: CatalogueFrameProps<T>) {
  return (
    <main className="flex min-h-0 flex-1 flex-col">
      <div className="flex flex-col gap-4 px-6 pt-6">
        <TitleBar title={title} icon={icon} onBack={onBack} />
        {errorMessage && <ErrorBanner message={errorMessage} />}
      </div>
      <PosterGrid {...grid} />
    </main>
  )
}
