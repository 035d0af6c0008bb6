import type { ReactNode } from 'react'

interface IconButtonProps {
  /** The accessible name, also shown as the tooltip. */
  label: string
  onClick: () => void
  disabled?: boolean
  small?: boolean
  children: ReactNode
}

/** A round button that shows only an icon. */
export function IconButton({ label, onClick, disabled, small = false, children }: IconButtonProps) {
  return (
    <button
      type="button"
      aria-label={label}
      title={label}
      disabled={disabled}
      onClick={onClick}
      className={`icon-btn shrink-0 disabled:cursor-not-allowed disabled:opacity-50 ${small ? 'size-9' : 'size-10'}`}
    >
      {children}
    </button>
  )
}
