import { useEffect, useState } from 'react'
import { ParentalLockSettings, ParentalPinModal, useParentalStore } from '@/features/parental'
import { PlaceholderHome } from '@/features/home'
import { isLockEnforced } from '@/domain/parental-lock'
import { applyDarkModeEffect } from '@/lib/theme'
import { useAppStore } from '@/features/app-state'
// The splash and the frame are in the entry chunk: nothing stands between the start and the
// first paint. Screens load on first use.
import { SplashScreen } from './layout/splash-screen'
import { TitleBar } from './layout/title-bar'

const SPLASH_DURATION_MS = 900
const NO_CATEGORIES: never[] = []

export default function App() {
  const [showSplash, setShowSplash] = useState(true)
  const [parentalSettingsOpen, setParentalSettingsOpen] = useState(false)
  const [pinModalOpen, setPinModalOpen] = useState(false)
  const darkMode = useAppStore((state) => state.darkMode)

  useEffect(() => {
    const timer = setTimeout(() => setShowSplash(false), SPLASH_DURATION_MS)
    return () => clearTimeout(timer)
  }, [])

  useEffect(() => applyDarkModeEffect(darkMode), [darkMode])

  const openLockedItem = () => {
    if (isLockEnforced(useParentalStore.getState())) setPinModalOpen(true)
  }

  if (showSplash) return <SplashScreen />

  return (
    <div className="flex h-screen flex-col overflow-hidden">
      <TitleBar />
      <PlaceholderHome onOpenParentalSettings={() => setParentalSettingsOpen(true)} onOpenLockedItem={openLockedItem} />
      <ParentalPinModal open={pinModalOpen} onOpenChange={setPinModalOpen} onUnlocked={() => {}} />
      <ParentalLockSettings
        open={parentalSettingsOpen}
        onOpenChange={setParentalSettingsOpen}
        liveGroups={NO_CATEGORIES}
        vodCategories={NO_CATEGORIES}
      />
    </div>
  )
}
