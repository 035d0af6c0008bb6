import { Suspense } from 'react'
import { Dialogs } from './Dialogs'
import { useController } from './hooks/useController'
import { useSplash } from './hooks/useSplash'
import { ScreenView } from './ScreenView'
import { SplashScreen, TitleBar } from './screenModules'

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
