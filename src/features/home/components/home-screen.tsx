import {
  CalendarClock,
  Clapperboard,
  CircleDot,
  Download,
  Film,
  Heart,
  LayoutGrid,
  ListVideo,
  Rows2,
  Rows4,
  Settings,
  Sparkles,
  Tv,
} from 'lucide-react'
import { IconButton } from '@/components/ui/icon-button'
import { ThemeToggle } from '@/components/ui/theme-toggle'
import { AccountMenu } from '@/features/account'
import { PRODUCT_NAME } from '@/lib/brand'
import { FRONTEND_VERSION } from '@/lib/frontend-version'
import type { LayoutDensity, TimeFormat } from '@/features/app-state'
import { HomeClock } from './home-clock'
import { HomeTile, type HomeTileProps } from '@/components/ui/home-tile'

export interface HomeScreenProps {
  darkMode: boolean
  onToggleDarkMode: () => void
  layoutDensity: LayoutDensity
  onToggleLayoutDensity: () => void
  timeFormat: TimeFormat
  isKids: boolean
  hasPlaylist: boolean
  channelCount: number
  currentPlaylistName: string | null
  playlistExpiryLabel: string | null
  onOpenLiveTv: () => void
  onOpenAddPlaylist: () => void
  onOpenFavorites: () => void
  onOpenCatchUp: () => void
  onOpenMultiview: () => void
  onOpenRecordings: () => void
  onOpenDownloads: () => void
  onOpenSettings: () => void
  onOpenProfileSwitcher: () => void
  onOpenParentalSettings: () => void
  /** Given only while the last loaded source is an Xtream Codes account, like the next two. */
  onOpenMovies?: () => void
  onOpenSeries?: () => void
  onOpenRecentlyAdded?: () => void
}

type Tile = HomeTileProps & { shown: boolean }

function homeTiles(props: HomeScreenProps): HomeTileProps[] {
  const { hasPlaylist, onOpenMovies, onOpenSeries, onOpenRecentlyAdded } = props
  const tiles: Tile[] = [
    {
      shown: hasPlaylist,
      icon: Tv,
      label: 'Live TV',
      onClick: props.onOpenLiveTv,
      primary: true,
      wide: true,
      sublabel: `${props.channelCount.toLocaleString()} Channels`,
    },
    { shown: onOpenMovies !== undefined, icon: Film, label: 'Movies', onClick: () => onOpenMovies?.() },
    { shown: onOpenSeries !== undefined, icon: Clapperboard, label: 'Series', onClick: () => onOpenSeries?.() },
    {
      shown: hasPlaylist && onOpenRecentlyAdded !== undefined,
      icon: Sparkles,
      label: 'Recently Added',
      onClick: () => onOpenRecentlyAdded?.(),
    },
    { shown: hasPlaylist, icon: CalendarClock, label: 'Catch Up', onClick: props.onOpenCatchUp },
    { shown: hasPlaylist, icon: LayoutGrid, label: 'Multiview', onClick: props.onOpenMultiview },
    { shown: hasPlaylist, icon: CircleDot, label: 'Recordings', onClick: props.onOpenRecordings },
    { shown: hasPlaylist, icon: Heart, label: 'Favorites', onClick: props.onOpenFavorites },
    {
      shown: !props.isKids,
      icon: ListVideo,
      label: 'Playlists',
      onClick: props.onOpenAddPlaylist,
      primary: !hasPlaylist,
    },
    { shown: true, icon: Settings, label: 'Settings', onClick: props.onOpenSettings },
  ]
  return tiles.filter((tile) => tile.shown).map(({ shown: _shown, ...tile }) => tile)
}

export function HomeScreen(props: HomeScreenProps) {
  const { layoutDensity, hasPlaylist, currentPlaylistName, playlistExpiryLabel } = props
  const densityLabel = layoutDensity === 'compact' ? 'Switch to comfortable layout' : 'Switch to compact layout'

  return (
    <main className="custom-scrollbar flex min-h-0 flex-1 flex-col overflow-y-auto">
      <header className="grid grid-cols-[1fr_auto_1fr] items-center gap-4 px-8 py-4">
        <div className="flex items-center gap-3">
          <img src="/logo.png" alt="" width={32} height={32} className="size-8 rounded-lg" />
          <span className="text-xl font-extrabold tracking-tight text-custom-primary">{PRODUCT_NAME}</span>
        </div>
        <HomeClock timeFormat={props.timeFormat} />
        <div className="flex items-center justify-end gap-2">
          <AccountMenu
            onOpenProfileSwitcher={props.onOpenProfileSwitcher}
            onOpenParentalSettings={props.isKids ? undefined : props.onOpenParentalSettings}
          />
          <button
            type="button"
            onClick={props.onOpenDownloads}
            className="btn-ghost inline-flex h-10 items-center gap-2 rounded-full px-4 text-sm font-medium"
          >
            <Download size={16} aria-hidden />
            Downloads
          </button>
          <IconButton label={densityLabel} onClick={props.onToggleLayoutDensity}>
            {layoutDensity === 'compact' ? <Rows2 size={18} /> : <Rows4 size={18} />}
          </IconButton>
          <ThemeToggle darkMode={props.darkMode} onToggle={props.onToggleDarkMode} />
        </div>
      </header>

      <nav aria-label="Home" className="flex flex-1 items-center justify-center px-8 py-4">
        <div
          className={`grid w-full gap-3 ${hasPlaylist ? 'max-w-5xl grid-cols-2 lg:grid-cols-3' : 'max-w-xl grid-cols-2'}`}
        >
          {homeTiles(props).map((tile) => (
            <HomeTile key={tile.label} {...tile} />
          ))}
        </div>
      </nav>

      <footer className="flex items-end justify-between gap-4 px-8 py-3 text-xs text-custom-secondary">
        <div className="flex flex-col gap-0.5">
          {currentPlaylistName !== null && (
            <span>
              Current Playlist: <span className="font-medium text-custom-primary">{currentPlaylistName}</span>
            </span>
          )}
          {playlistExpiryLabel !== null && <span>Current playlist expires: {playlistExpiryLabel}</span>}
        </div>
        <span>Version {FRONTEND_VERSION}</span>
      </footer>
    </main>
  )
}
