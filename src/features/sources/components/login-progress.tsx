import { Spinner } from '@/components/ui/spinner'

/** What a load or login is doing, with a bar that pulses without claiming a fraction. */
export function LoginProgress({ text }: { text: string }) {
  return (
    <div role="status" className="glass-sm flex flex-col gap-3 rounded-2xl px-5 py-4">
      <div className="flex items-center gap-3 text-sm font-medium text-custom-primary">
        <Spinner size={18} />
        <span>{text}</span>
      </div>
      <div className="h-1.5 w-full overflow-hidden rounded-full bg-fill-subtle">
        <div className="h-full w-full animate-pulse rounded-full bg-gradient-to-r from-primary-400 to-primary-500" />
      </div>
    </div>
  )
}
