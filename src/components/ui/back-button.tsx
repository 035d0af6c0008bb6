import { ArrowLeft } from 'lucide-react'
import { IconButton } from './icon-button'

interface BackButtonProps {
  label: string
  onClick: () => void
}

export function BackButton({ label, onClick }: BackButtonProps) {
  return (
    <IconButton label={label} onClick={onClick}>
      <ArrowLeft size={18} />
    </IconButton>
  )
}
