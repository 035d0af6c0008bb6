import { Clapperboard, Film, Tv } from 'lucide-react'
import { ScreenHeading } from '@/components/ui/screen-heading'
import { HomeTile } from '@/components/ui/home-tile'

export interface FavoritesScreenProps {
  onBack: () => void
  onOpenLiveTv: () => void
  /** Given only while the last loaded source is an Xtream Codes account, like `onOpenSeries`. */
  onOpenMovies?: () => void
  onOpenSeries?: () => void
}

export function FavoritesScreen({ onBack, onOpenLiveTv, onOpenMovies, onOpenSeries }: FavoritesScreenProps) {
  return (
    <main className="custom-scrollbar min-h-0 flex-1 overflow-y-auto">
      <div className="desktop-screen-panel flex flex-col gap-8 px-6 py-8">
        <ScreenHeading title="Favorites" backLabel="Back to Home" onBack={onBack} />
        <div className="grid grid-cols-2 gap-4 lg:grid-cols-3">
          <HomeTile icon={Tv} label="Live TV" sublabel="Your starred channels" onClick={onOpenLiveTv} />
          {onOpenMovies && <HomeTile icon={Film} label="Movies" sublabel="Movies you saved" onClick={onOpenMovies} />}
          {onOpenSeries && (
            <HomeTile icon={Clapperboard} label="Series" sublabel="Series you follow" onClick={onOpenSeries} />
          )}
        </div>
      </div>
    </main>
  )
}
