import { ArrowLeft } from 'lucide-react'

interface BackButtonProps {
  label: string
  onClick: () => void
}

export function BackButton({ label, onClick }: BackButtonProps) {
  return (
    <button type="button" aria-label={label} title={label} onClick={onClick} className="icon-btn size-10 shrink-0">
      <ArrowLeft size={18} />
    </button>
  )
}
