import type { LucideIcon } from 'lucide-react'
import type { ComponentProps, ReactNode } from 'react'

interface SettingsRowProps {
  icon: LucideIcon
  /** Turns while something runs. */
  spinning?: boolean
  iconClassName?: string
  label: string
  description: string
  children: ReactNode
}

export function SettingsRow({
  icon: Icon,
  spinning,
  iconClassName = '',
  label,
  description,
  children,
}: SettingsRowProps) {
  return (
    <div className="flex items-center gap-4 py-3">
      <Icon size={20} aria-hidden className={`shrink-0 ${spinning ? 'animate-spin' : ''} ${iconClassName}`} />
      <div className="flex min-w-0 flex-1 flex-col">
        <span className="font-medium text-custom-primary">{label}</span>
        <span className="truncate text-sm text-custom-secondary">{description}</span>
      </div>
      <div className="flex shrink-0 items-center">{children}</div>
    </div>
  )
}

export function SettingsSection({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section aria-label={title} className="flex flex-col rounded-2xl border border-hairline bg-glass-surface px-5 py-4">
      <h2 className="mb-1 text-sm font-semibold tracking-wide text-custom-secondary uppercase">{title}</h2>
      <div className="flex flex-col divide-y divide-hairline">{children}</div>
    </section>
  )
}

export function SettingsButton({ children, ...props }: ComponentProps<'button'>) {
  return (
    <button
      type="button"
      className="btn-ghost flex items-center gap-1.5 rounded-lg px-3 py-1.5 text-sm disabled:opacity-50"
      {...props}
    >
      {children}
    </button>
  )
}
