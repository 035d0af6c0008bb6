import type { ReactNode } from 'react'
import * as RadixDialog from '@radix-ui/react-dialog'
import { X } from 'lucide-react'

interface DialogProps {
  open: boolean
  onOpenChange: (open: boolean) => void
  title: string
  /** A small icon before the title. */
  icon?: ReactNode
  /** Classes of the body below the title row (spacing, scrolling). */
  className?: string
  children: ReactNode
}

/** A centred modal dialog with its title and a Close button in one row above the body. */
export function Dialog({ open, onOpenChange, title, icon, className = '', children }: DialogProps) {
  return (
    <RadixDialog.Root open={open} onOpenChange={onOpenChange}>
      <RadixDialog.Portal>
        <RadixDialog.Overlay className="dialog-overlay" />
        <RadixDialog.Content
          className={`dialog-content-centered flex flex-col p-6 text-custom-primary ${className}`}
          aria-describedby={undefined}
        >
          <div className="flex items-center justify-between">
            <RadixDialog.Title className="flex items-center gap-2 text-lg font-semibold">
              {icon}
              {title}
            </RadixDialog.Title>
            <RadixDialog.Close className="icon-btn size-8" aria-label="Close">
              <X size={16} />
            </RadixDialog.Close>
          </div>
          {children}
        </RadixDialog.Content>
      </RadixDialog.Portal>
    </RadixDialog.Root>
  )
}
