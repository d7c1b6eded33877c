package com.zelvaro.zelvaromobile.jni.mailcomposer;

import com.zelvaro.standin.Recorder;

public final class MailComposerJNI {
    private MailComposerJNI() {}

    public static void showMailComposerWithRecipientSubjectAndText(String recipient, String subject, String text) {
        Recorder.record("com/zelvaro/zelvaromobile/jni/mailcomposer/MailComposerJNI",
                "showMailComposerWithRecipientSubjectAndText", recipient, subject, text);
    }
}
