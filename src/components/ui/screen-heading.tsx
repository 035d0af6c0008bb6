import { BackButton } from './back-button'

interface ScreenHeadingProps {
  title: string
  backLabel: string
  onBack: () => void
}

/** The head of a form screen: the way back and the screen's title. */
export function ScreenHeading({ title, backLabel, onBack }: ScreenHeadingProps) {
  return (
    <div className="flex items-center gap-4">
      <BackButton label={backLabel} onClick={onBack} />
      <h1 className="text-2xl font-bold tracking-tight text-custom-primary">{title}</h1>
    </div>
  )
}
