import { Suspense } from 'react'
import { Dialogs } from './dialogs'
import { useController } from './hooks/use-controller'
import { useSplash } from './hooks/use-splash'
import { ScreenView } from './screen-view'
import { lazyNamed } from '@/lib/lazy-named'

const SplashScreen = lazyNamed(() => import('./layout/splash-screen'), 'SplashScreen')
const TitleBar = lazyNamed(() => import('./layout/title-bar'), 'TitleBar')

export default function App() {
  const showSplash = useSplash()
  const controller = useController()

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
        <ScreenView c={controller} />
      </Suspense>
      <Dialogs c={controller} />
    </div>
  )
}
