import type { ReactNode } from 'react'
import { Spinner } from '@/components/ui/spinner'

interface FormButtonProps {
  icon: ReactNode
  busy: boolean
  disabled?: boolean
  onClick: () => void
  children: ReactNode
}

/** The primary button of a source form; while busy its icon turns into a spinner. */
export function FormButton({ icon, busy, disabled = busy, onClick, children }: FormButtonProps) {
  return (
    <button
      type="button"
      disabled={disabled}
      onClick={onClick}
      className="btn-glow inline-flex h-11 shrink-0 items-center justify-center gap-2 rounded-xl bg-gradient-to-br from-primary-400 to-primary-500 px-6 text-sm font-semibold text-white disabled:cursor-not-allowed disabled:opacity-60"
    >
      {busy ? <Spinner /> : icon}
      {children}
    </button>
  )
}
