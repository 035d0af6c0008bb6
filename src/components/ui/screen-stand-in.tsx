import type { ReactNode } from 'react'
import { ScreenHeading } from './screen-heading'

interface ScreenStandInProps {
  title: string
  onBack: () => void
  backLabel?: string
  children?: ReactNode
}

/** The frame of a screen that is not built yet: its head and what it would be given. */
export function ScreenStandIn({ title, onBack, backLabel = 'Back to Home', children }: ScreenStandInProps) {
  return (
    <main className="desktop-screen-panel flex min-h-0 flex-1 flex-col gap-4 overflow-y-auto p-8">
      <ScreenHeading title={title} backLabel={backLabel} onBack={onBack} />
      {children}
    </main>
  )
}
