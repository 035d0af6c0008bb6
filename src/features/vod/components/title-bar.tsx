import type { LucideIcon } from 'lucide-react'
import { BackButton } from '@/components/ui/back-button'

/** The head of the catalogue screens: the way home, an icon badge and the title. */
export function TitleBar({ title, icon: Icon, onBack }: { title: string; icon: LucideIcon; onBack: () => void }) {
  return (
    <div className="flex items-center gap-3">
      <BackButton label="Back to Home" onClick={onBack} />
      <span className="flex size-10 items-center justify-center rounded-xl bg-accent-wash text-primary">
        <Icon size={20} aria-hidden />
      </span>
      <h1 className="text-2xl font-bold tracking-tight text-custom-primary">{title}</h1>
    </div>
  )
}
