import { Heart, Star, type LucideIcon } from 'lucide-react'
import type { ReactNode } from 'react'
import { BackButton } from '@/components/ui/back-button'
import type { SeriesItem } from '@/domain/vod'
import { PosterImage } from './poster-image'

interface TitleDetailLayoutProps {
  item: SeriesItem
  fallbackIcon: LucideIcon
  onBack: () => void
  loading: boolean
  /** Label and value of each detail line, in order; empty values are left out. */
  lines: readonly (readonly [string, string | undefined])[]
  plot: string | undefined
  /** The buttons under the detail lines. */
  actions: ReactNode
  children?: ReactNode
}

/** What both detail screens show of a title: poster, name, rating, detail lines, buttons and plot. */
export function TitleDetailLayout({
  item,
  fallbackIcon,
  onBack,
  loading,
  lines,
  plot,
  actions,
  children,
}: TitleDetailLayoutProps) {
  return (
    <main className="custom-scrollbar min-h-0 flex-1 overflow-y-auto">
      <div className="mx-auto flex max-w-5xl flex-col gap-6 px-6 py-8">
        <BackButton label="Back" onClick={onBack} />
        <div className="flex flex-col gap-6 sm:flex-row">
          <div className="aspect-[2/3] w-48 shrink-0 overflow-hidden rounded-2xl shadow-lg">
            <PosterImage src={item.poster} fallback={fallbackIcon} fallbackSize={56} />
          </div>
          <div className="flex min-w-0 flex-1 flex-col gap-3 text-custom-primary">
            <h1 className="text-3xl font-bold tracking-tight">{item.name}</h1>
            {item.rating !== undefined && item.rating > 0 && (
              <p className="flex items-center gap-1.5 text-sm font-semibold">
                <Star size={16} className="fill-yellow-400 text-yellow-400" aria-hidden />
                {item.rating.toFixed(1)} / 10
              </p>
            )}
            {loading ? (
              <p className="text-sm text-custom-secondary">Loading details...</p>
            ) : (
              <dl className="flex flex-col gap-1 text-sm">
                {lines
                  .filter(([, value]) => value)
                  .map(([label, value]) => (
                    <div key={label}>
                      <dt className="inline font-semibold text-custom-secondary">{label}: </dt>
                      <dd className="inline">{value}</dd>
                    </div>
                  ))}
              </dl>
            )}
            <div className="flex flex-wrap gap-3 pt-2">{actions}</div>
          </div>
        </div>
        {plot && <p className="border-t border-hairline pt-4 leading-relaxed text-custom-primary">{plot}</p>}
        {children}
      </div>
    </main>
  )
}

/** "Add to Favorite": the label stays; a favourite fills the heart and turns the button yellow. */
export function FavoriteButton({ isFavorite, onToggle }: { isFavorite: boolean; onToggle: () => void }) {
  return (
    <button
      type="button"
      aria-pressed={isFavorite}
      onClick={onToggle}
      className={`inline-flex h-11 items-center gap-2 rounded-xl px-5 text-sm font-semibold ${
        isFavorite ? 'bg-yellow-400 text-black' : 'btn-ghost text-custom-primary'
      }`}
    >
      <Heart size={18} className={isFavorite ? 'fill-current' : ''} aria-hidden />
      Add to Favorite
    </button>
  )
}

export const ACTION_BUTTON =
  'btn-ghost inline-flex h-11 items-center gap-2 rounded-xl px-5 text-sm font-semibold text-custom-primary'
