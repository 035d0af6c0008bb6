import type { LucideIcon } from 'lucide-react'

export interface HomeTileProps {
  icon: LucideIcon
  label: string
  onClick: () => void
  primary?: boolean
  wide?: boolean
  sublabel?: string
}

export function HomeTile({ icon: Icon, label, onClick, primary = false, wide = false, sublabel }: HomeTileProps) {
  return (
    <button
      type="button"
      onClick={onClick}
      className={`home-tile group flex min-h-28 flex-col justify-between gap-3 rounded-3xl p-5 text-left ${
        primary ? 'home-tile-primary border-transparent' : 'text-custom-primary'
      } ${wide ? 'col-span-2 lg:col-span-3' : ''}`}
    >
      <span
        className={`flex size-11 items-center justify-center rounded-2xl ${
          primary ? 'bg-white/20 text-white' : 'bg-accent-wash text-primary'
        }`}
      >
        <Icon size={22} aria-hidden />
      </span>
      <span className="flex flex-col">
        <span className="text-lg font-bold tracking-tight">{label}</span>
        {sublabel && (
          <span className={`text-sm ${primary ? 'text-white/80' : 'text-custom-secondary'}`}>{sublabel}</span>
        )}
      </span>
    </button>
  )
}
