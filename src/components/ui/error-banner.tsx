import { CircleAlert } from 'lucide-react'

export function ErrorBanner({ message }: { message: string }) {
  return (
    <div
      role="alert"
      className="flex items-start gap-3 rounded-xl border border-red-500/30 bg-red-500/10 px-4 py-3 text-sm text-red-600 dark:text-red-300"
    >
      <CircleAlert size={18} className="mt-0.5 shrink-0" aria-hidden />
      <span className="break-words">{message}</span>
    </div>
  )
}
