import { ErrorBanner } from '@/components/ui/error-banner'
import { ScreenHeading } from '@/components/ui/screen-heading'
import { maskCredentialsInText } from '@/lib/mask-credentials'
import { PlaylistControls, type PlaylistControlsProps } from './playlist-controls'

export interface AddPlaylistScreenProps extends PlaylistControlsProps {
  onBack: () => void
  errorMessage: string | null
}

export function AddPlaylistScreen({ onBack, errorMessage, ...controls }: AddPlaylistScreenProps) {
  return (
    <main className="custom-scrollbar min-h-0 flex-1 overflow-y-auto">
      <div className="desktop-screen-panel flex flex-col gap-6 px-6 py-8">
        <ScreenHeading title="Playlists" backLabel="Back to Home" onBack={onBack} />
        {errorMessage && <ErrorBanner message={maskCredentialsInText(errorMessage)} />}
        <PlaylistControls {...controls} />
      </div>
    </main>
  )
}
