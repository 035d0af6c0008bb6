import { CircleAlert, type LucideIcon } from 'lucide-react'
import type { ReactNode } from 'react'
import { ErrorBanner } from './error-banner'
import { RemoteImage } from './remote-image'
import { ScreenHeading } from './screen-heading'

export interface JobAction {
  label: string
  text: string
  icon: LucideIcon
  onClick: () => void
  tone?: 'danger'
}

interface JobRowProps {
  name: string
  image?: string
  /** Shown when there is no image or it does not load. */
  placeholder: LucideIcon
  imageShape: 'square' | 'portrait'
  status: string
  failed: boolean
  /** 0 to 100; no bar without it. */
  progressPercent?: number
  actions: JobAction[]
}

const SHAPES = { square: 'h-12 w-12', portrait: 'h-16 w-11' }

/** One recording or download: picture, name, status line, progress, and its actions. */
export function JobRow({
  name,
  image,
  placeholder: Placeholder,
  imageShape,
  status,
  failed,
  progressPercent,
  actions,
}: JobRowProps) {
  return (
    <li className="flex items-center gap-4 rounded-xl border border-hairline bg-glass-surface px-4 py-3">
      <div
        className={`${SHAPES[imageShape]} flex shrink-0 items-center justify-center overflow-hidden rounded-lg bg-fill-subtle`}
      >
        <RemoteImage
          src={image}
          placeholder={<Placeholder size={20} className="text-custom-secondary" aria-hidden />}
        />
      </div>
      <div className="flex min-w-0 flex-1 flex-col gap-1">
        <span className="truncate font-medium text-custom-primary">{name}</span>
        <span className={`flex items-center gap-1.5 text-sm ${failed ? 'text-red-500' : 'text-custom-secondary'}`}>
          {failed && <CircleAlert size={14} className="shrink-0" aria-label="Failed" />}
          <span className="truncate">{status}</span>
        </span>
        {progressPercent !== undefined && (
          <div
            className="h-1 w-full overflow-hidden rounded-full bg-fill-subtle"
            role="progressbar"
            aria-valuenow={Math.round(progressPercent)}
            aria-valuemin={0}
            aria-valuemax={100}
            aria-label={`Progress of ${name}`}
          >
            <div className="h-full rounded-full bg-primary" style={{ width: `${progressPercent}%` }} />
          </div>
        )}
      </div>
      <div className="flex shrink-0 items-center gap-2">
        {actions.map(({ label, text, icon: Icon, onClick, tone }) => (
          <button
            key={label}
            type="button"
            aria-label={label}
            title={label}
            onClick={onClick}
            className={`btn-ghost flex items-center gap-1.5 rounded-lg px-3 py-1.5 text-sm ${tone === 'danger' ? 'text-red-500' : ''}`}
          >
            <Icon size={16} aria-hidden />
            {text}
          </button>
        ))}
      </div>
    </li>
  )
}

interface JobListScreenProps {
  title: string
  onBack: () => void
  errorMessage?: string | null
  emptyHeading: string
  emptyText: string
  emptyIcon: LucideIcon
  children: ReactNode[]
}

/** A screen that lists jobs newest first, or says how to make one. */
export function JobListScreen({
  title,
  onBack,
  errorMessage,
  emptyHeading,
  emptyText,
  emptyIcon: EmptyIcon,
  children,
}: JobListScreenProps) {
  return (
    <main className="custom-scrollbar min-h-0 flex-1 overflow-y-auto">
      <div className="desktop-screen-panel flex flex-col gap-6 px-6 py-8">
        <ScreenHeading title={title} backLabel="Back to Home" onBack={onBack} />
        {errorMessage && <ErrorBanner message={errorMessage} />}
        {children.length === 0 ? (
          <div className="flex flex-col items-center gap-3 py-16 text-center">
            <EmptyIcon size={40} className="text-custom-secondary" aria-hidden />
            <h2 className="text-lg font-semibold text-custom-primary">{emptyHeading}</h2>
            <p className="max-w-md text-sm text-custom-secondary">{emptyText}</p>
          </div>
        ) : (
          <ul className="flex flex-col gap-3">{children}</ul>
        )}
      </div>
    </main>
  )
}
