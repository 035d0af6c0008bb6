import type { ReactNode } from 'react'

export function Badge({ children, tone = 'muted' }: { children: ReactNode; tone?: 'muted' | 'accent' }) {
  const look = tone === 'accent' ? 'bg-accent-wash text-primary' : 'bg-fill-subtle text-custom-secondary'
  return <span className={`rounded-full px-2 py-0.5 text-[11px] font-semibold tracking-wide ${look}`}>{children}</span>
}
