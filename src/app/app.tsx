import { lazy, Suspense, useEffect, useState } from 'react'
import { ParentalLockSettings, ParentalPinModal, useParentalStore } from '@/features/parental'
import { PlaceholderHome } from '@/features/home'
import { isLockEnforced } from '@/domain/parental-lock'
import { applyDarkModeEffect } from '@/lib/theme'
import { useAppStore } from '@/features/app-state'

const SplashScreen = lazy(() => import('./layout/splash-screen').then((m) => ({ default: m.SplashScreen })))
const TitleBar = lazy(() => import('./layout/title-bar').then((m) => ({ default: m.TitleBar })))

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

  if (showSplash) {
    return (
      <Suspense fallback={null}>
        <SplashScreen />
      </Suspense>
    )
  }

  return (
    <div className="flex h-screen flex-col overflow-hidden">
      <Suspense fallback={null}>
        <TitleBar />
        <PlaceholderHome
          onOpenParentalSettings={() => setParentalSettingsOpen(true)}
          onOpenLockedItem={openLockedItem}
        />
      </Suspense>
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
