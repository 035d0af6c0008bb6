import { Suspense } from 'react'
import { Dialogs } from './dialogs'
import { useController } from './hooks/use-controller'
import { useSplash } from './hooks/use-splash'
// The splash and the frame are in the entry chunk: nothing stands between the start and the
// first paint. Screens load on first use.
import { SplashScreen } from './layout/splash-screen'
import { StorageNotice } from './layout/storage-notice'
import { TitleBar } from './layout/title-bar'
import { ScreenView } from './screen-view'

/** `storageNotice`: what the start says of the saved data (put back from its copy, or lost), if anything. */
export default function App({ storageNotice = null }: { storageNotice?: string | null }) {
  const showSplash = useSplash()
  const controller = useController()

  if (showSplash) return <SplashScreen />

  return (
    <div className="flex h-screen flex-col overflow-hidden">
      <TitleBar />
      {storageNotice && <StorageNotice message={storageNotice} />}
      <Suspense fallback={null}>
        <ScreenView controller={controller} />
      </Suspense>
      <Dialogs controller={controller} />
    </div>
  )
}
